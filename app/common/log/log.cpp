/*
 * Creates log records and turns them into JSON, readable text and a hash. Both factories stamp the
 * record through logDateTime, so the time has one form wherever the record came from.
 */
#include "common/log/log.h"

#include "common/time/date_time_utils.h"

namespace quenzit {

Log Log::app(std::string payload, const Clock& clock)
{
    return Log {LogLevel::info, std::move(payload), logDateTime(clock)};
}

Log Log::fromJson(const Json& json, const std::string& path, const Clock& clock)
{
    const JsonReader reader(json, path);
    Log log;
    log.logLevel = reader.enumByName<LogLevel>("LogLevel", LogLevel::info);
    log.payload = reader.text("Payload", "");
    log.dateTime = logDateTime(clock);
    return log;
}

Json toJson(const Log& log)
{
    Json json = Json::object();
    json["LogLevel"] = std::string(enumName(log.logLevel));
    json["Payload"] = log.payload;
    // fromJson does not read this key back, so a record that goes through JSON and returns carries
    // the time of reading and may no longer equal the original.
    json["dateTime"] = log.dateTime;
    return json;
}

std::string toString(const Log& log)
{
    return "Log(logLevel: " + std::string(enumName(log.logLevel)) + ", payload: " + log.payload
        + ", dateTime: " + log.dateTime + ")";
}

std::string logDateTime(const Clock& clock)
{
    return showFull(localDateTime(clock));
}

} // namespace quenzit

std::size_t std::hash<quenzit::Log>::operator()(const quenzit::Log& log) const noexcept
{
    std::size_t seed = std::hash<int>()(static_cast<int>(log.logLevel));
    // The fields that equality compares all enter the seed, so equal records hash alike; a field
    // added to Log may be left out here, but one ignored by equality must not be added.
    for (const auto* text : {&log.payload, &log.dateTime})
        seed ^= std::hash<std::string>()(*text) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}
