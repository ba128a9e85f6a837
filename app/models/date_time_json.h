#pragma once

#include "common/json_reader.h"

#include <QDateTime>

#include <string>
#include <string_view>

namespace quenzit {

// Date-times travel in JSON as ISO-8601 texts. A text without a zone is local time; one with "Z" or
// an offset keeps it. Fractions finer than a millisecond are rounded away.
QDateTime readJsonDateTime(const Json& value, std::string_view path);

// Local times are written without a zone suffix, others with theirs; milliseconds always.
std::string dateTimeJsonText(const QDateTime& time);

} // namespace quenzit
