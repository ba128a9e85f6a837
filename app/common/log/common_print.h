#pragma once

#include "common/log/log.h"
#include "common/time/clock.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace quenzit {

// The app log entry point. Every call writes one line to the console, "[APP] " + the text as one
// line (appLogLine); once start-up has attached the in-memory log list (after the first frame), the
// same line is also added there as a Log with its level and the local time. Never raises.
class CommonPrint {
public:
    using Console = std::function<void(std::string_view line)>;
    using LogList = std::function<void(Log log)>;

    static constexpr std::string_view kPrefix = "[APP] ";

    // Without a console the lines go to standard output.
    explicit CommonPrint(const Clock& clock = systemClock(), Console console = {});

    void log(std::string_view text, LogLevel logLevel = LogLevel::info) noexcept;

    // Start-up calls this when the UI side has finished starting; until then lines reach the
    // console only.
    void attachLogList(LogList addToLogList);
    void detachLogList() { attachLogList(nullptr); }
    bool isLogListAttached() const;

private:
    const Clock& clock_;
    Console console_;
    // Workers log too: the list is attached and detached on the UI thread while they may read it.
    mutable std::mutex logListMutex_;
    std::shared_ptr<const LogList> logList_;
};

// "[APP] " + `text` mended as UTF-8, its line breaks and other control characters escaped
// (appendOneLine): whatever a script, a subscription or the kernel put in the text (a thrown error,
// a proxy's name), no line but the client's own starts with the prefix. For the few lines written
// without the log (before the log exists, on a worker thread).
std::string appLogLine(std::string_view text);

// The process-wide entry point.
CommonPrint& commonPrint();

} // namespace quenzit
