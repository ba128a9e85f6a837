#pragma once

#include "common/json/json_reader.h"
#include "common/time/clock.h"
#include "enum/kernel_enums.h"

#include <cstddef>
#include <functional>
#include <string>

namespace quenzit {

// One line of the app log or of the kernel's log, as the log page shows and exports it.
struct Log {
    LogLevel logLevel = LogLevel::info;
    std::string payload;
    // Local time to the second: "yyyy-MM-dd HH:mm:ss".
    std::string dateTime;

    bool operator==(const Log&) const = default;

    // An info line of the app stamped with the current local time.
    static Log app(std::string payload, const Clock& clock = systemClock());

    // Reads the kernel's capitalised keys "LogLevel" and "Payload". A received "dateTime" is
    // ignored: the line is stamped with the local time of reading. An unknown level raises
    // JsonReadError.
    static Log fromJson(const Json& json, const std::string& path = {}, const Clock& clock = systemClock());
};

Json toJson(const Log& log);

// "Log(logLevel: warning, payload: text, dateTime: 2025-01-01 08:00:00)".
std::string toString(const Log& log);

// The current local date and time in the form of Log::dateTime.
std::string logDateTime(const Clock& clock = systemClock());

} // namespace quenzit

template <> struct std::hash<quenzit::Log> {
    std::size_t operator()(const quenzit::Log& log) const noexcept;
};
