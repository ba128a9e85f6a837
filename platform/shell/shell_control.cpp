/*
 * Turns the control's JSON text into settings, and keeps the call log and the proxy state file
 * those settings point at. ShellControlSource decides once, when made, whether its setting is a
 * path or the JSON itself; for a path, current() reads the file at each look and passes changed
 * text through parse to parseShellControl. Anything raised on that way leaves the plain defaults.
 * The log and state functions take a control or a path and keep nothing between calls.
 */
#include "shell_control.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace quenzit::shell {
namespace {

// An entry that is no object, or lacks "answer", means yes; a bare false in place of {"answer":
// false} therefore counts as yes. Any other unexpected value raises, and parse then drops the
// whole control, not just this entry.
ProxyAnswer parseAnswer(const nlohmann::json& entry)
{
    ProxyAnswer answer;
    if (!entry.is_object())
        return answer;
    if (auto it = entry.find("answer"); it != entry.end()) {
        if (it->is_boolean())
            answer.kind = it->get<bool>() ? ProxyAnswer::Kind::yes : ProxyAnswer::Kind::no;
        else if (it->is_null())
            answer.kind = ProxyAnswer::Kind::null;
        else if (it->is_string() && it->get<std::string>() == "error")
            answer.kind = ProxyAnswer::Kind::error;
        else
            throw std::invalid_argument("answer must be true, false, null or \"error\"");
    }
    answer.delayMs = entry.value("delayMs", 0);
    return answer;
}

} // namespace

ShellControl parseShellControl(const nlohmann::json& object)
{
    ShellControl control;
    if (!object.is_object())
        return control;
    control.log = object.value("log", std::string {});
    if (auto it = object.find("registry"); it != object.end() && it->is_object())
        control.registryFails = it->value("fail", false);
    // A given list replaces the default, so [] means no active connection.
    if (auto it = object.find("connectivity"); it != object.end())
        control.connectivity = it->get<std::vector<std::string>>();
    // A section that is no object is skipped, but a wrongly typed member inside one raises.
    if (auto it = object.find("wlan"); it != object.end() && it->is_object()) {
        control.wlanOpenResult = it->value("openResult", std::uint32_t {0});
        control.wlanEnumResult = it->value("enumResult", std::uint32_t {0});
        for (const auto& item : it->value("interfaces", nlohmann::json::array())) {
            control.wlanInterfaces.push_back({item.value("ssid", std::string {}),
                item.value("state", std::uint32_t {1}), item.value("queryResult", std::uint32_t {0})});
        }
    }
    if (auto it = object.find("systemProxy"); it != object.end() && it->is_object()) {
        control.proxyState = it->value("state", std::string {});
        if (auto start = it->find("StartProxy"); start != it->end())
            control.startProxy = parseAnswer(*start);
        if (auto stop = it->find("StopProxy"); stop != it->end())
            control.stopProxy = parseAnswer(*stop);
    }
    for (const auto& item : object.value("tray", nlohmann::json::array())) {
        control.tray.push_back({item.value("id", std::int64_t {0}), item.value("press", std::string {}),
            item.value("choose", std::string {})});
    }
    if (auto it = object.find("windowExt"); it != object.end() && it->is_object())
        control.windowExtSend = it->value("send", std::vector<std::string> {});
    return control;
}

ShellControlSource::ShellControlSource(std::string setting)
    : setting_(std::move(setting))
{
    // Only a brace as the very first character marks JSON: with a space before it, the text is
    // taken as a path. A file is left unread until the first current().
    if (!setting_.empty() && setting_.front() != '{')
        file_ = setting_;
    else
        parse(setting_);
}

ShellControlSource::ShellControlSource()
    : ShellControlSource([] {
        const char* value = std::getenv(kControlVariable);
        return std::string(value ? value : "");
    }())
{ }

const ShellControl& ShellControlSource::current()
{
    if (!file_.empty()) {
        std::ifstream in(file_);
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string text = buffer.str();
        // text_ holds no value before the first look, so even an empty file is parsed then. A
        // missing file reads as empty text and gives the defaults.
        if (text != text_)
            parse(text);
    }
    return control_;
}

void ShellControlSource::parse(const std::string& text)
{
    // Stored before parsing, so that broken text is reported once and not again at each look until
    // it changes.
    text_ = text;
    if (text.empty()) {
        control_ = {};
        return;
    }
    try {
        control_ = parseShellControl(nlohmann::json::parse(text));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "shell stand-ins: unreadable control: %s\n", error.what());
        control_ = {};
    }
}

void appendShellLog(const ShellControl& control, const nlohmann::json& entry)
{
    if (control.log.empty())
        return;
    // dump() escapes line breaks inside strings, which keeps an entry on one line for
    // readShellLog.
    const std::string line = entry.dump() + "\n";
    // One write with O_APPEND: lines of several writers never interleave.
    const int fd = ::open(control.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}

std::vector<nlohmann::json> readShellLog(const std::filesystem::path& path)
{
    std::vector<nlohmann::json> entries;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            entries.push_back(nlohmann::json::parse(line));
    }
    return entries;
}

std::filesystem::path systemProxyStatePath(const ShellControl& control)
{
    if (!control.proxyState.empty())
        return control.proxyState;
    // The user id keeps users apart in a shared temporary directory: id 1000 gives
    // quenzit-system-proxy-1000.json.
    return std::filesystem::temp_directory_path()
        / ("quenzit-system-proxy-" + std::to_string(::getuid()) + ".json");
}

std::optional<StandInSystemProxy> readSystemProxyState(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    // An empty file fails to parse and counts as none, while {} gives a disabled proxy with no
    // server.
    try {
        const auto json = nlohmann::json::parse(in);
        StandInSystemProxy state;
        state.enabled = json.value("enabled", false);
        state.server = json.value("server", std::string {});
        state.bypass = json.value("bypass", std::vector<std::string> {});
        return state;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void writeSystemProxyState(const std::filesystem::path& path, const StandInSystemProxy& state)
{
    const nlohmann::json json {
        {"enabled", state.enabled}, {"server", state.server}, {"bypass", state.bypass}};
    auto temporary = path;
    // Beside the target, because a rename cannot cross file systems; the process id keeps two
    // writing processes off each other's file.
    temporary += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << json.dump();
        if (!out)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

} // namespace quenzit::shell
