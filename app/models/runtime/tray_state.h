#pragma once

#include "common/text/ordered_text_map.h"
#include "enum/kernel_enums.h"
#include "models/kernel/group.h"
#include "models/screens/system_ui_overlay_style.h"

#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// The value the tray menu and title are drawn from.
struct TrayState {
    Mode mode = Mode::rule;
    int port = 0; // the mixed port
    bool autoLaunch = false;
    bool systemProxy = false;
    bool tunEnable = false;
    bool isStart = false; // started; the on-demand pause does not matter here
    bool connected = false; // a connection: the kernel listens on a configuration it accepted
    std::optional<std::string> locale; // absent: the system language
    Brightness brightness = Brightness::light;
    std::vector<Group> groups; // the groups of the current mode, current members emptied
    OrderedTextMap selectedMap;
    bool showTrayTitle = false;

    bool operator==(const TrayState&) const = default;
};

std::string toString(const TrayState& state);

} // namespace quenzit
