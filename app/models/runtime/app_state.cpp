/*
 * Builds the start-up state from three platform values and prints a state as text. The builder
 * sets only what comes from the platform or must be allocated; the other fields keep the
 * initialisers given in the struct. The printer names its fields by hand, so a field added to the
 * struct shows up there only once it is listed.
 */
#include "models/runtime/app_state.h"

#include "models/record/record_text.h"

namespace quenzit {

AppState AppState::initial(
    int osMajorVersion, Brightness platformBrightness, SystemUiOverlayStyle platformStyle)
{
    AppState state;
    state.brightness = platformBrightness;
    state.version = osMajorVersion;
    state.systemUiOverlayStyle = platformStyle;
    // In a default-constructed AppState these three pointers are null. Code that follows them
    // needs a state made by this function.
    state.requests = std::make_shared<const FixedList<TrackerInfo>>(kMaxRequests);
    state.logs = std::make_shared<const FixedList<Log>>(kMaxLogs);
    state.traffics = std::make_shared<const FixedList<Traffic>>(kMaxTrafficSamples);
    return state;
}

std::string toString(const AppState& s)
{
    using namespace record_text;
    return recordText("AppState", field("isInit", s.isInit), field("backBlock", s.backBlock),
        field("pageLabel", s.pageLabel), field("packages", s.packages), field("sortNum", s.sortNum),
        field("viewSize", s.viewSize), field("sideWidth", s.sideWidth), field("delayMap", s.delayMap),
        field("groups", s.groups), field("checkIpNum", s.checkIpNum), field("brightness", s.brightness),
        field("runTime", s.runTime), field("providers", s.providers), field("localIp", s.localIp),
        field("requests", s.requests), field("version", s.version), field("logs", s.logs),
        field("traffics", s.traffics), field("totalTraffic", s.totalTraffic),
        field("realTunEnable", s.realTunEnable), field("systemUiOverlayStyle", s.systemUiOverlayStyle),
        field("coreStatus", s.coreStatus));
}

} // namespace quenzit
