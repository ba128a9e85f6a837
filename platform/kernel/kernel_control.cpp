/*
 * Turns the JSON control text into a KernelControl and keeps it current for the code that asks.
 * The source takes its setting as inline JSON or as a file path, loads it once on construction,
 * and at every later look compares the file's write time to decide whether to load again. Text
 * that is empty or cannot be parsed gives the default control, so the caller needs no error path.
 * The sequences of method controls are looked up by request number.
 */
#include "kernel_control.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace quenzit::kernel {

const MethodControl* KernelControl::method(const std::string& name, std::size_t index) const
{
    auto it = methods.find(name);
    // An empty sequence counts as no control. Past the end the index is held at the last entry:
    // with two controls, requests 0, 1 and 5 get entries 0, 1 and 1.
    if (it == methods.end() || it->second.empty())
        return nullptr;
    return &it->second[std::min(index, it->second.size() - 1)];
}

namespace {

MethodControl parseMethod(const nlohmann::ordered_json& entry)
{
    MethodControl method;
    // A step that is not an object still gives a control, with every default, so it takes up its
    // turn in a sequence.
    if (!entry.is_object())
        return method;
    if (entry.contains("reply"))
        method.reply = entry["reply"];
    if (entry.contains("code"))
        method.code = entry["code"].get<int>();
    method.delayMs = entry.value("delayMs", 0);
    method.noReply = entry.value("noReply", false);
    method.wrongKind = entry.value("wrongKind", false);
    if (entry.contains("raw"))
        method.raw = entry["raw"].get<std::string>();
    method.padTo = entry.value("padTo", std::size_t {0});
    method.crash = entry.value("crash", false);
    return method;
}

} // namespace

KernelControl parseControl(const nlohmann::ordered_json& object)
{
    KernelControl control;
    if (!object.is_object())
        return control;
    control.neverConnect = object.value("neverConnect", false);
    control.connectDelayMs = object.value("connectDelayMs", 0);
    control.crashAtStart = object.value("crashAtStart", false);
    control.outlivePipe = object.value("outlivePipe", false);
    control.stderrLines = object.value("stderr", std::vector<std::string> {});
    control.requestLog = object.value("requestLog", std::string {});
    control.loadLog = object.value("loadLog", std::string {});
    control.liveConnections = object.value("liveConnections", std::size_t {0});
    control.logLinesPerSecond = object.value("logLinesPerSecond", 0);
    // The object's mere presence, even empty, sets delayTests and so turns the timetable on.
    if (auto it = object.find("asyncTestDelay"); it != object.end() && it->is_object()) {
        DelayTestControl delays;
        delays.latencyMs = it->value("latencyMs", delays.latencyMs);
        delays.limit = it->value("limit", std::size_t {0});
        if (auto values = it->find("values"); values != it->end() && values->is_object()) {
            for (const auto& [name, value] : values->items())
                delays.values.emplace(name, value);
        }
        control.delayTests = std::move(delays);
    }
    if (auto it = object.find("events"); it != object.end() && it->is_array()) {
        for (const auto& item : *it)
            control.events.push_back({item.value("afterMs", 0), item.value("type", std::string {}),
                item.contains("data") ? item["data"] : nlohmann::ordered_json()});
    }
    if (auto it = object.find("methods"); it != object.end() && it->is_object()) {
        for (const auto& [name, entry] : it->items()) {
            std::vector<MethodControl> sequence;
            if (entry.is_array()) {
                for (const auto& step : entry)
                    sequence.push_back(parseMethod(step));
            } else {
                sequence.push_back(parseMethod(entry));
            }
            control.methods.emplace(name, std::move(sequence));
        }
    }
    return control;
}

KernelControlSource::KernelControlSource(std::string setting)
    : setting_(std::move(setting))
{
    // Only the first character decides: an opening brace means inline JSON, anything else a path.
    if (!setting_.empty() && setting_.front() != '{')
        file_ = setting_;
    load();
}

const KernelControl& KernelControlSource::current()
{
    if (!file_.empty()) {
        std::error_code error;
        const auto stamp = std::filesystem::last_write_time(file_, error);
        // Any difference counts, an older stamp too. When the time cannot be read, the last
        // control stays in force.
        if (!error && stamp != stamp_)
            load();
    }
    return control_;
}

void KernelControlSource::load()
{
    std::string text = setting_;
    if (!file_.empty()) {
        std::error_code error;
        // The stamp is taken before the text is read, so a write that comes in between shows as a
        // change at the next look.
        stamp_ = std::filesystem::last_write_time(file_, error);
        std::ifstream in(file_);
        std::stringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }
    if (text.empty()) {
        control_ = {};
        return;
    }
    try {
        control_ = parseControl(nlohmann::ordered_json::parse(text));
    } catch (const std::exception& error) {
        // The stamp is already stored, so a bad file is reported once and not parsed again until
        // it changes.
        std::fprintf(stderr, "quenzitCore: unreadable control: %s\n", error.what());
        control_ = {};
    }
}

} // namespace quenzit::kernel
