// What tests ask of the stand-in kernel. Read from the environment variable
// QUENZIT_KERNEL_CONTROL, which holds either a JSON object or the path of a file holding one; a
// file is read again whenever it changes, so a test can switch behaviour mid-run.
//
// {
//   "neverConnect": false,        stay alive without ever opening the pipe
//   "connectDelayMs": 0,          wait before opening the pipe
//   "crashAtStart": false,        end abnormally before connecting
//   "outlivePipe": false,         stay alive when the app closes the pipe (or dies)
//   "stderr": ["line", ...],      written to standard error at start
//   "requestLog": "/path",        every request received, one JSON text per line
//   "loadLog": "/path",           after each "setupConfig", the names of the proxies and groups
//                                 it loaded, one JSON text per line ({"proxies": [...]})
//   "events": [{"afterMs": 0, "type": "loaded", "data": "name"}],   sent once connected
//   "liveConnections": 0,         keep this many connections (stable ids; each second their
//                                 traffic grows and a tenth are replaced, each new one sent as a
//                                 request event; below the count a tenth more come each second
//                                 instead); 0 keeps the usual few
//   "logLinesPerSecond": 0,       log lines sent each second while logging is on
//   "asyncTestDelay": {           delay tests on a timetable of their own (absent: the simulated)
//     "latencyMs": 200,           how long each test takes; its value unless named below
//     "limit": 0,                 tests measured at once (0: no limit); later ones queue in order
//                                 and each still takes its own time once started
//     "values": {"<proxy>": 120}  per proxy: a number > 0 is its time and value, -1 a failure
//                                 after the latency, null a null value, "silent" never answers
//   },
//   "methods": {
//     "<method>": {
//       "reply": <json>,          "data" of the reply in place of the simulated one
//       "code": 0,                "code" of the reply
//       "delayMs": 0,             answer this late
//       "noReply": false,         never answer
//       "wrongKind": false,       answer with data of another JSON kind
//       "raw": "<text>",          send this text as the whole message instead; "{id}" in it
//                                 stands for the request's id
//       "padTo": 0,               grow the reply message to exactly this many characters (a
//                                 "raw" text by "x" at its end)
//       "crash": false            end abnormally on receipt
//     },
//     "<method>": [{...}, {...}]  one control per request in turn, the last one repeating
//   }
// }
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenzit::kernel {

struct MethodControl {
    std::optional<nlohmann::ordered_json> reply;
    std::optional<int> code;
    int delayMs = 0;
    bool noReply = false;
    bool wrongKind = false;
    std::optional<std::string> raw;
    std::size_t padTo = 0;
    bool crash = false;
};

struct DelayTestControl {
    int latencyMs = 200;
    std::size_t limit = 0;
    // Per proxy: a number, null, or the text "silent".
    std::map<std::string, nlohmann::ordered_json> values;
};

struct ScriptedEvent {
    int afterMs = 0;
    std::string type;
    nlohmann::ordered_json data;
};

struct KernelControl {
    bool neverConnect = false;
    int connectDelayMs = 0;
    bool crashAtStart = false;
    bool outlivePipe = false;
    // Written to the error output as the kernel starts, in one write, as a panic's trace comes.
    std::vector<std::string> stderrLines;
    std::string requestLog;
    std::string loadLog;
    std::vector<ScriptedEvent> events;
    std::size_t liveConnections = 0;
    int logLinesPerSecond = 0;
    std::optional<DelayTestControl> delayTests;
    // Each method's controls, used in turn by its requests; the last one repeats.
    std::map<std::string, std::vector<MethodControl>> methods;

    // The control of the method's request number `index` (counted from 0), or none.
    const MethodControl* method(const std::string& name, std::size_t index = 0) const;
};

// Parses one control object; unknown keys are ignored, wrongly typed ones are errors.
KernelControl parseControl(const nlohmann::ordered_json& object);

// Keeps the control up to date with its source.
class KernelControlSource {
public:
    // `setting` is the value of QUENZIT_KERNEL_CONTROL (empty: no control).
    explicit KernelControlSource(std::string setting);

    // The current control, re-read when the file changed since the last look.
    const KernelControl& current();

private:
    void load();

    std::string setting_;
    std::filesystem::path file_;
    std::optional<std::filesystem::file_time_type> stamp_;
    KernelControl control_;
};

} // namespace quenzit::kernel
