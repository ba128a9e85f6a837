// What tests ask of the desktop-shell stand-ins (registry, system proxy, connectivity, Wi-Fi).
// Read from the environment variable QUENZIT_SHELL_CONTROL, which holds either a JSON object or
// the path of a file holding one; a file is read again whenever it changes, so a test can switch
// behaviour mid-run. Nothing of this is built for Windows, where the real pieces answer.
//
// {
//   "log": "/path",                 every call a stand-in receives, one JSON object per line
//   "registry": {"fail": false},    every registry write raises
//   "connectivity": ["wifi"],       the active connection kinds (default ["ethernet"])
//   "wlan": {
//     "openResult": 0, "enumResult": 0,
//     "interfaces": [{"ssid": "Home", "state": 1, "queryResult": 0}]
//   },
//   "systemProxy": {
//     "state": "/path",             where "the system proxy" lives; it outlives the process
//     "StartProxy": {"answer": true, "delayMs": 0},   answer: true, false, null or "error"
//     "StopProxy": {"answer": true, "delayMs": 0}
//   },
//   "tray": [                       what the user does on the tray icon, each step once, by id
//     {"id": 1, "press": "left"},   "left" or "right"
//     {"id": 2, "choose": "exit"}   a menu entry by its action's name; it and the steps after
//   ],                              it wait until the menu offers the entry
//   "windowExt": {"send": ["taskbarCreated", "shouldTerminate"]}
//                                   messages the window-extras stand-in sends the app, each entry
//                                   once, in order, as the list grows
// }
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenzit::shell {

inline constexpr const char* kControlVariable = "QUENZIT_SHELL_CONTROL";

struct ProxyAnswer {
    enum class Kind { yes, no, null, error };
    Kind kind = Kind::yes;
    int delayMs = 0;
};

struct WlanInterfaceControl {
    std::string ssid;
    std::uint32_t state = 1; // connected
    std::uint32_t queryResult = 0;
};

// One step on the tray icon: a press ("left", "right") or a chosen entry (the action's name).
struct TrayCommand {
    std::int64_t id = 0;
    std::string press;
    std::string choose;
};

struct ShellControl {
    std::string log;
    bool registryFails = false;
    std::vector<std::string> connectivity {"ethernet"};
    std::uint32_t wlanOpenResult = 0;
    std::uint32_t wlanEnumResult = 0;
    std::vector<WlanInterfaceControl> wlanInterfaces;
    std::string proxyState; // empty: the default file
    ProxyAnswer startProxy;
    ProxyAnswer stopProxy;
    std::vector<TrayCommand> tray;
    std::vector<std::string> windowExtSend;
};

// Parses one control object; unknown keys are ignored, wrongly typed ones raise.
ShellControl parseShellControl(const nlohmann::json& object);

// Keeps the control up to date with its source.
class ShellControlSource {
public:
    // `setting` is the value of QUENZIT_SHELL_CONTROL (empty: no control, the defaults).
    explicit ShellControlSource(std::string setting);
    // From the environment.
    ShellControlSource();

    // The current control, parsed again when the file's text changed since the last look (the
    // file is small: its text is compared, which no coarse time stamp can fool). An unreadable
    // control counts as none (and says so on standard error).
    const ShellControl& current();

private:
    void parse(const std::string& text);

    std::string setting_;
    std::filesystem::path file_;
    std::optional<std::string> text_;
    ShellControl control_;
};

// Appends one line to the control's log; nothing when the control names none. Lines from every
// stand-in of every process go to the same file, each written in one append.
void appendShellLog(const ShellControl& control, const nlohmann::json& entry);
// The log's entries in order, for a test to see what the stand-ins were asked; none when the file
// is missing.
std::vector<nlohmann::json> readShellLog(const std::filesystem::path& path);

// "The system proxy" as the stand-in keeps it.
struct StandInSystemProxy {
    bool enabled = false;
    std::string server; // "127.0.0.1:7890" while enabled
    std::vector<std::string> bypass;

    bool operator==(const StandInSystemProxy&) const = default;
};

// The state file the control names, or one per user in the temporary directory.
std::filesystem::path systemProxyStatePath(const ShellControl& control);
// None when the file is missing or unreadable.
std::optional<StandInSystemProxy> readSystemProxyState(const std::filesystem::path& path);
// Replaces the file in one step, so a reader in another process never sees half of it.
void writeSystemProxyState(const std::filesystem::path& path, const StandInSystemProxy& state);

} // namespace quenzit::shell
