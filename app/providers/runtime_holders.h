#pragma once

// The state of one run, in memory only: window size and layout class, the page shown, the kernel
// status, groups, providers, delays, connections, traffic, logs, platform facts, busy flags,
// selections and search texts. Start-up seeds most of them from the initial AppState.

#include "common/collections/fixed_list.h"
#include "common/log/log.h"
#include "enum/runtime_enums.h"
#include "models/delay.h"
#include "models/delay_map.h"
#include "models/external_provider.h"
#include "models/group.h"
#include "models/package.h"
#include "models/system_ui_overlay_style.h"
#include "models/tracker_info.h"
#include "models/traffic.h"
#include "models/view_size.h"
#include "providers/state_services.h"
#include "state/state.h"

#include <QCoro/QCoroTask>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenzit {

// ---- plain holders --------------------------------------------------------------------------

class Init : public AutoDisposeNotifierMixin<bool> {
public:
    bool build() override { return false; }
};
inline const NotifierProvider<Init> initProvider {"initProvider", Lifetime::keepAlive};

class BackBlock : public AutoDisposeNotifierMixin<bool> {
public:
    bool build() override { return false; }
    void backBlock() { setState(true); }
    void unBackBlock() { setState(false); }
};
inline const NotifierProvider<BackBlock> backBlockProvider {"backBlockProvider", Lifetime::keepAlive};

class CurrentPageLabel : public AutoDisposeNotifierMixin<PageLabel> {
public:
    PageLabel build() override { return PageLabel::dashboard; }
    void toProfiles() { setState(PageLabel::profiles); }
};
inline const NotifierProvider<CurrentPageLabel> currentPageLabelProvider {
    "currentPageLabelProvider", Lifetime::keepAlive};

class Packages : public AutoDisposeNotifierMixin<Shared<std::vector<Package>>> {
public:
    Shared<std::vector<Package>> build() override { return {}; }
};
inline const NotifierProvider<Packages> packagesProvider {"packagesProvider", Lifetime::keepAlive};

// A counter whose every change asks for something to happen again.
class CountingNotifier : public AutoDisposeNotifierMixin<int> {
public:
    int build() override { return 0; }
    // Stores the counter plus one; returns the value before.
    int add()
    {
        const int before = state();
        setState(before + 1);
        return before;
    }
};

// Each change re-sorts the proxy groups.
class SortNum : public CountingNotifier { };
inline const NotifierProvider<SortNum> sortNumProvider {"sortNumProvider", Lifetime::keepAlive};

// The record is called ViewSize too, hence the suffix.
class ViewSizeNotifier : public AutoDisposeNotifierMixin<ViewSize> {
public:
    ViewSize build() override { return {}; }
};
inline const NotifierProvider<ViewSizeNotifier> viewSizeProvider {"viewSizeProvider", Lifetime::keepAlive};

class SideWidth : public AutoDisposeNotifierMixin<double> {
public:
    double build() override { return 0.0; }
};
inline const NotifierProvider<SideWidth> sideWidthProvider {"sideWidthProvider", Lifetime::keepAlive};

class DelayDataSource : public AutoDisposeNotifierMixin<Shared<DelayMap>> {
public:
    Shared<DelayMap> build() override { return {}; }
    // Stores the delay under its test URL and proxy; the value already stored there (absent
    // counting as null) changes nothing.
    void setDelay(const Delay& delay);
};
inline const NotifierProvider<DelayDataSource> delayDataSourceProvider {
    "delayDataSourceProvider", Lifetime::keepAlive};

class Groups : public AutoDisposeNotifierMixin<Shared<std::vector<Group>>> {
public:
    Shared<std::vector<Group>> build() override { return {}; }
};
inline const NotifierProvider<Groups> groupsProvider {"groupsProvider", Lifetime::keepAlive};

// Each change asks for a new IP-location check.
class CheckIpNum : public CountingNotifier { };
inline const NotifierProvider<CheckIpNum> checkIpNumProvider {"checkIpNumProvider", Lifetime::keepAlive};

class SystemBrightness : public AutoDisposeNotifierMixin<Brightness> {
public:
    Brightness build() override { return Brightness::dark; }
};
inline const NotifierProvider<SystemBrightness> systemBrightnessProvider {
    "systemBrightnessProvider", Lifetime::keepAlive};

// Milliseconds since proxying started; null while stopped.
class RunTime : public AutoDisposeNotifierMixin<std::optional<std::int64_t>> {
public:
    std::optional<std::int64_t> build() override { return std::nullopt; }
};
inline const NotifierProvider<RunTime> runTimeProvider {"runTimeProvider", Lifetime::keepAlive};

class Providers : public AutoDisposeNotifierMixin<Shared<std::vector<ExternalProvider>>> {
public:
    Shared<std::vector<ExternalProvider>> build() override { return {}; }
    // Replaces the entry of the same name; null or an unknown name changes nothing.
    void setProvider(const std::optional<ExternalProvider>& provider);
    // Stores the kernel's list; a failure reaches the caller and keeps the list.
    QCoro::Task<> syncProviders();
};
inline const NotifierProvider<Providers> providersProvider {"providersProvider", Lifetime::keepAlive};

class LocalIp : public AutoDisposeNotifierMixin<std::optional<std::string>> {
public:
    std::optional<std::string> build() override { return std::nullopt; }
};
inline const NotifierProvider<LocalIp> localIpProvider {"localIpProvider", Lifetime::keepAlive};

// Connection records, newest last.
class Requests : public AutoDisposeNotifierMixin<Shared<FixedList<TrackerInfo>>> {
public:
    Shared<FixedList<TrackerInfo>> build() override { return Shared(FixedList<TrackerInfo>(0)); }
    void addRequest(TrackerInfo request);
};
inline const NotifierProvider<Requests> requestsProvider {"requestsProvider", Lifetime::keepAlive};

// The operating system's major version.
class Version : public AutoDisposeNotifierMixin<int> {
public:
    int build() override { return 0; }
};
inline const NotifierProvider<Version> versionProvider {"versionProvider", Lifetime::keepAlive};

// The app's own log lines, newest last.
class Logs : public AutoDisposeNotifierMixin<Shared<FixedList<Log>>> {
public:
    Shared<FixedList<Log>> build() override { return Shared(FixedList<Log>(0)); }
    // Dropped once the holder is gone.
    void add(Log log);
    // Offers the lines as a file through the save dialog; true when the user chose a place,
    // false when the dialog was cancelled. The temporary file is gone either way.
    QCoro::Task<bool> exportLogs();
};
inline const NotifierProvider<Logs> logsProvider {"logsProvider", Lifetime::keepAlive};

// Per-second speed samples.
class Traffics : public AutoDisposeNotifierMixin<Shared<FixedList<Traffic>>> {
public:
    Shared<FixedList<Traffic>> build() override { return Shared(FixedList<Traffic>(0)); }
    void addTraffic(Traffic traffic);
    void clear();
};
inline const NotifierProvider<Traffics> trafficsProvider {"trafficsProvider", Lifetime::keepAlive};

class TotalTraffic : public AutoDisposeNotifierMixin<Traffic> {
public:
    Traffic build() override { return {}; }
};
inline const NotifierProvider<TotalTraffic> totalTrafficProvider {
    "totalTrafficProvider", Lifetime::keepAlive};

// Whether TUN is in effect after the privilege check; lives within one apply.
class RealTunEnable : public AutoDisposeNotifierMixin<bool> {
public:
    bool build() override { return false; }
};
inline const NotifierProvider<RealTunEnable> realTunEnableProvider {
    "realTunEnableProvider", Lifetime::autoDispose};

class SystemUiOverlayStyleState : public AutoDisposeNotifierMixin<SystemUiOverlayStyle> {
public:
    SystemUiOverlayStyle build() override { return {}; }
};
inline const NotifierProvider<SystemUiOverlayStyleState> systemUiOverlayStyleStateProvider {
    "systemUiOverlayStyleStateProvider", Lifetime::keepAlive};

class CoreStatusNotifier : public AutoDisposeNotifierMixin<CoreStatus> {
public:
    CoreStatus build() override { return CoreStatus::disconnected; }
};
inline const NotifierProvider<CoreStatusNotifier> coreStatusProvider {
    "coreStatusProvider", Lifetime::keepAlive};

class CurrentSSID : public AutoDisposeNotifierMixin<std::optional<std::string>> {
public:
    std::optional<std::string> build() override { return std::nullopt; }
};
inline const NotifierProvider<CurrentSSID> currentSSIDProvider {"currentSSIDProvider", Lifetime::keepAlive};

class BatteryOptimizationDisable : public AutoDisposeNotifierMixin<bool> {
public:
    bool build() override { return false; }
};
inline const NotifierProvider<BatteryOptimizationDisable> batteryOptimizationDisableProvider {
    "batteryOptimizationDisableProvider", Lifetime::keepAlive};

class LocationPermissions : public AutoDisposeNotifierMixin<WifiSsidPermission> {
public:
    WifiSsidPermission build() override { return WifiSsidPermission::denied; }
};
inline const NotifierProvider<LocationPermissions> locationPermissionsProvider {
    "locationPermissionsProvider", Lifetime::keepAlive};

// ---- computed -------------------------------------------------------------------------------

// Up to 600 wide is mobile, up to 840 laptop, wider (or a width that is no number) desktop.
ViewMode viewModeFor(double viewWidth);

inline const Provider<double> viewWidthProvider {
    "viewWidthProvider", Lifetime::keepAlive, [](Ref& ref) { return ref.watch(viewSizeProvider).width; }};
inline const Provider<ViewMode> viewModeProvider {"viewModeProvider", Lifetime::keepAlive,
    [](Ref& ref) { return viewModeFor(ref.watch(viewWidthProvider)); }};
inline const Provider<bool> isMobileViewProvider {"isMobileViewProvider", Lifetime::keepAlive,
    [](Ref& ref) { return ref.watch(viewModeProvider) == ViewMode::mobile; }};

// ---- families -------------------------------------------------------------------------------

// The search text of one search scope.
class Query : public FamilyNotifier<std::string, QueryTag> {
public:
    std::string build() override { return {}; }
};
inline const NotifierFamily<Query, QueryTag> queryProvider {"queryProvider", Lifetime::autoDispose};

// A busy flag that, once shown, stays on for at least a second from its start.
class Loading : public FamilyNotifier<bool, LoadingTag> {
public:
    static constexpr std::chrono::milliseconds kMinimumShown {1000};

    bool build() override { return false; }
    void start();
    void stop();

protected:
    void onUnmount() override { m_pendingStop.reset(); }

private:
    // Measured on the monotonic clock: a wall clock set back would keep the flag on for the
    // whole jump.
    std::optional<Clock::MonotonicTime> m_startedAt;
    std::uint64_t m_starts = 0;
    std::unique_ptr<Timer> m_pendingStop;
};
inline const NotifierFamily<Loading, LoadingTag> loadingProvider {"loadingProvider", Lifetime::keepAlive};

// The entries selected in one multi-select list editor, by their text (ids as decimal text).
class Items : public FamilyNotifier<Shared<std::set<std::string>>, std::string> {
public:
    Shared<std::set<std::string>> build() override { return {}; }
};
inline const NotifierFamily<Items, std::string> itemsProvider {"itemsProvider", Lifetime::autoDispose};

// One selected value of any kind; null at first.
class Item : public FamilyNotifier<QVariant, std::string> {
public:
    QVariant build() override { return {}; }
};
inline const NotifierFamily<Item, std::string> itemProvider {"itemProvider", Lifetime::autoDispose};

// Whether an update of one item ("provider_<name>", "profile_<id>") is running.
class IsUpdating : public FamilyNotifier<bool, std::string> {
public:
    bool build() override { return false; }
};
inline const NotifierFamily<IsUpdating, std::string> isUpdatingProvider {
    "isUpdatingProvider", Lifetime::autoDispose};

} // namespace quenzit
