#pragma once

#include "common/collections/fixed_list.h"
#include "common/log/log.h"
#include "enum/runtime_enums.h"
#include "models/config/package.h"
#include "models/kernel/delay_map.h"
#include "models/kernel/external_provider.h"
#include "models/kernel/group.h"
#include "models/kernel/tracker_info.h"
#include "models/kernel/traffic.h"
#include "models/runtime/view_size.h"
#include "models/screens/system_ui_overlay_style.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// The runtime state the application starts with. Start-up builds it once; each field seeds one
// runtime state holder, which owns the value from then on.
//
// The three bounded lists are shared objects: the holders start from these very lists and
// publish copies as entries arrive. They take part in equality by identity, so comparing two
// states never walks a thousand log lines, and two states built alike are still different.
struct AppState {
    static constexpr int kMaxRequests = 1000;
    static constexpr int kMaxLogs = 1000;
    static constexpr int kMaxTrafficSamples = 30;

    bool isInit = false;
    bool backBlock = false;
    PageLabel pageLabel = PageLabel::dashboard;
    std::vector<Package> packages;
    int sortNum = 0;
    ViewSize viewSize;
    double sideWidth = 0;
    DelayMap delayMap;
    std::vector<Group> groups;
    int checkIpNum = 0;
    Brightness brightness = Brightness::light;
    std::optional<std::int64_t> runTime; // milliseconds since the start; absent while stopped
    std::vector<ExternalProvider> providers;
    std::optional<std::string> localIp;
    std::shared_ptr<const FixedList<TrackerInfo>> requests;
    int version = 0; // the operating system's major version
    std::shared_ptr<const FixedList<Log>> logs;
    std::shared_ptr<const FixedList<Traffic>> traffics;
    Traffic totalTraffic;
    bool realTunEnable = false;
    SystemUiOverlayStyle systemUiOverlayStyle;
    CoreStatus coreStatus = CoreStatus::connecting;

    bool operator==(const AppState&) const = default;

    // The state at start-up: everything empty or zero, the dashboard shown, the kernel
    // connecting, and three new empty bounded lists of 1000 requests, 1000 log lines and 30
    // traffic samples.
    static AppState initial(
        int osMajorVersion, Brightness platformBrightness, SystemUiOverlayStyle platformStyle = {});
};

std::string toString(const AppState& state);

} // namespace quenzit
