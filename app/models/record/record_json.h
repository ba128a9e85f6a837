#pragma once

#include "common/json/json_reader.h"

#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// Readers the records of this folder share beyond the common JSON reader.

// The member's value; absent or null raises.
const Json& requiredJsonValue(const JsonReader& reader, std::string_view key);

std::optional<bool> optionalJsonBool(const JsonReader& reader, std::string_view key);
std::optional<std::vector<std::string>> optionalJsonTextList(const JsonReader& reader, std::string_view key);

// Date-times travel in JSON as ISO-8601 texts. A text without a zone is local time; one with "Z" or
// an offset keeps it. Fractions finer than a millisecond are rounded away.
QDateTime readJsonDateTime(const Json& value, std::string_view path);
std::optional<QDateTime> optionalJsonDateTime(const JsonReader& reader, std::string_view key);

// Local times are written without a zone suffix, others with theirs; milliseconds always.
std::string dateTimeJsonText(const QDateTime& time);
Json optionalDateTimeJson(const std::optional<QDateTime>& time);

} // namespace quenzit
