#pragma once

#include "common/log/log.h"
#include "common/time/clock.h"

#include <functional>
#include <string>
#include <string_view>

namespace quenzit {

// The app log entry point. Every line goes to the console as "[APP] " + text; once start-up has
// attached the in-memory log list (after the first frame), the line is also added there as a Log
// with its level and the local time. Never raises.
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
    void attachLogList(LogList addToLogList) { logList_ = std::move(addToLogList); }
    void detachLogList() { logList_ = nullptr; }
    bool isLogListAttached() const { return static_cast<bool>(logList_); }

private:
    const Clock& clock_;
    Console console_;
    LogList logList_;
};

// The process-wide entry point.
CommonPrint& commonPrint();

} // namespace quenzit
