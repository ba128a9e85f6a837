#pragma once

#include "common/color/color_scheme.h"
#include "common/json/json_reader.h"
#include "common/time/clock.h"
#include "common/time/timer_source.h"
#include "models/kernel/external_provider.h"
#include "state/state.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <vector>

namespace quenzit {

class AppPath;
class IpChecker;
class Picker;

// The kernel as the holders see it: the layer above implements it over its controller, tests
// answer by hand.
class KernelProviderSource {
public:
    virtual ~KernelProviderSource() = default;
    virtual QCoro::Task<std::vector<ExternalProvider>> getExternalProviders() = 0;
    // The kernel's parse of the profile's file; a refusal is thrown with the kernel's message.
    virtual QCoro::Task<Json> getConfig(std::int64_t profileId) = 0;
};

// What holders reach outside the state: time, the kernel, and the paths and dialogs of the log
// export. Start-up seeds the services holder with the running app's; tests seed their own. A
// missing piece makes the operation that needs it fail with StateError.
struct StateServices {
    Clock* clock = &systemClock();
    TimerSource* timers = &qtTimerSource();
    KernelProviderSource* kernel = nullptr;
    const AppPath* appPath = nullptr;
    Picker* picker = nullptr;
    // The public-address check of the network card.
    IpChecker* ipChecker = nullptr;

    bool operator==(const StateServices&) const = default;
};

class StateServicesNotifier : public AutoDisposeNotifierMixin<StateServices> {
public:
    StateServices build() override { return {}; }
};
inline const NotifierProvider<StateServicesNotifier> stateServicesProvider {
    "stateServicesProvider", Lifetime::keepAlive};

// The platform's colours as start-up read them once: its palette, where it offers one, and its
// accent colour (the default blue when it reports none).
struct PlatformColors {
    static constexpr Argb kDefaultAccentColor = 0xFF03A9F4;

    std::optional<CorePalette> corePalette;
    Argb accentColor = kDefaultAccentColor;

    bool operator==(const PlatformColors&) const = default;
};

class PlatformColorsNotifier : public AutoDisposeNotifierMixin<PlatformColors> {
public:
    PlatformColors build() override { return {}; }
};
inline const NotifierProvider<PlatformColorsNotifier> platformColorsProvider {
    "platformColorsProvider", Lifetime::keepAlive};

} // namespace quenzit
