#pragma once

#include <QDateTime>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quenzit::db {

// The stored forms shared by all tables. JSON is written compact, non-ASCII as it is; a text that
// does not decode to the expected shape throws DatabaseError, which fails the reading query.

std::string encodeStringList(const std::vector<std::string>& list);
std::vector<std::string> decodeStringList(const std::string& json);

// Sets are stored in their iteration order and read back in the array's order; repeats collapse.
std::vector<std::string> decodeStringSet(const std::string& json);

using StringMap = std::vector<std::pair<std::string, std::string>>;
std::string encodeStringMap(const StringMap& map);
StringMap decodeStringMap(const std::string& json);

// Date-times are whole seconds since the Unix epoch, read back as local time.
std::int64_t encodeDateTime(const QDateTime& time);
QDateTime decodeDateTime(std::int64_t seconds);

} // namespace quenzit::db
