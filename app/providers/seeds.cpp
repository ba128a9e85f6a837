/*
 * Pairs the fields of the initial AppState and of the loaded Config with the holders that carry
 * them, as overrides that set each holder's start value. Neither function writes to a holder; both
 * hand the finished list to their caller. The settings half mirrors assembleConfig, which reads
 * the same twelve holders back into a Config. A new section needs a line in both: seeded only
 * here, it would be saved with its default value.
 */
#include "providers/seeds.h"

#include "providers/kernel_state_holders.h"
#include "providers/layout_holders.h"
#include "providers/log_holders.h"
#include "providers/network_holders.h"
#include "providers/platform_holders.h"
#include "providers/settings_holders.h"
#include "providers/traffic_holders.h"

namespace quenzit {

namespace {

// Lists the record shares are adopted as they are; a record made without them gets empty lists
// of the usual bounds.
template <class T> Shared<FixedList<T>> adopt(const std::shared_ptr<const FixedList<T>>& list, int bound)
{
    // The bound counts only for the fallback; a list that is present keeps its own. The pointer is
    // to a const list, so the holder cannot alter the record's list through it.
    return list ? Shared<FixedList<T>>::adopt(list) : Shared(FixedList<T>(bound));
}

} // namespace

// Lists the record holds by value become one shared collection each, made here once, so that
// every restart of the holder begins with the same object.
std::vector<Override> buildAppStateOverrides(const AppState& s)
{
    // Holders without an entry here, such as currentSSIDProvider, begin with what their own
    // build() returns.
    return {
        initProvider.overrideWithValue(s.isInit),
        backBlockProvider.overrideWithValue(s.backBlock),
        currentPageLabelProvider.overrideWithValue(s.pageLabel),
        packagesProvider.overrideWithValue(Shared(s.packages)),
        sortNumProvider.overrideWithValue(s.sortNum),
        viewSizeProvider.overrideWithValue(s.viewSize),
        sideWidthProvider.overrideWithValue(s.sideWidth),
        delayDataSourceProvider.overrideWithValue(Shared(s.delayMap)),
        groupsProvider.overrideWithValue(Shared(s.groups)),
        checkIpNumProvider.overrideWithValue(s.checkIpNum),
        systemBrightnessProvider.overrideWithValue(s.brightness),
        runTimeProvider.overrideWithValue(s.runTime),
        providersProvider.overrideWithValue(Shared(s.providers)),
        localIpProvider.overrideWithValue(s.localIp),
        requestsProvider.overrideWithValue(adopt(s.requests, AppState::kMaxRequests)),
        versionProvider.overrideWithValue(s.version),
        logsProvider.overrideWithValue(adopt(s.logs, AppState::kMaxLogs)),
        trafficsProvider.overrideWithValue(adopt(s.traffics, AppState::kMaxTrafficSamples)),
        totalTrafficProvider.overrideWithValue(s.totalTraffic),
        realTunEnableProvider.overrideWithValue(s.realTunEnable),
        systemUiOverlayStyleStateProvider.overrideWithValue(s.systemUiOverlayStyle),
        coreStatusProvider.overrideWithValue(s.coreStatus),
    };
}

// Of these holders only windowSettingProvider is keepAlive. The other eleven can be dropped when
// unused and then start again from this Config, without later edits. The two vectors are wrapped
// in Shared to match their holders' state type.
std::vector<Override> buildConfigOverrides(const Config& c)
{
    return {
        appSettingProvider.overrideWithValue(c.appSettingProps),
        windowSettingProvider.overrideWithValue(c.windowProps),
        vpnSettingProvider.overrideWithValue(c.vpnProps),
        networkSettingProvider.overrideWithValue(c.networkProps),
        themeSettingProvider.overrideWithValue(c.themeProps),
        currentProfileIdProvider.overrideWithValue(c.currentProfileId),
        davSettingProvider.overrideWithValue(c.davProps),
        overrideDnsProvider.overrideWithValue(c.overrideDns),
        hotKeyActionsProvider.overrideWithValue(Shared(c.hotKeyActions)),
        proxiesStyleSettingProvider.overrideWithValue(c.proxiesStyleProps),
        patchClashConfigProvider.overrideWithValue(c.patchClashConfig),
        excludeSSIDsProvider.overrideWithValue(Shared(c.excludeSSIDs)),
    };
}

} // namespace quenzit
