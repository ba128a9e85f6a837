/*
 * Converts lists, sets, maps and times to and from the forms kept in table columns. The JSON
 * decoders share parse, which turns a syntax error into DatabaseError, and then check the outer
 * shape and each element themselves. One wrong element fails the whole value, so no partial result
 * is returned.
 */
#include "database/value_codec.h"

#include "common/json/json_decode.h"
#include "database/sql_value.h"

#include <unordered_set>

namespace quenzit::db {

namespace {

Json parse(const std::string& text, const char* expected)
{
    try {
        return decodeJson(text);
    } catch (const JsonDecodeError&) {
        // The message names the expected shape but leaves out the stored text itself.
        throw DatabaseError(std::string("stored value is not JSON (expected ") + expected + ")");
    }
}

} // namespace

std::string encodeStringList(const std::vector<std::string>& list)
{
    return Json(list).dump();
}

std::vector<std::string> decodeStringList(const std::string& json)
{
    const auto value = parse(json, "a list of texts");
    if (!value.is_array())
        throw DatabaseError("stored value is not a list of texts");
    std::vector<std::string> list;
    list.reserve(value.size());
    for (const auto& item : value) {
        if (!item.is_string())
            throw DatabaseError("stored list holds a value that is not a text");
        list.push_back(item.get<std::string>());
    }
    return list;
}

std::vector<std::string> decodeStringSet(const std::string& json)
{
    auto list = decodeStringList(json);
    std::unordered_set<std::string> seen;
    std::vector<std::string> set;
    // insert copies the text into seen before it is moved to the result, and the first occurrence
    // keeps its place: ["b","a","b"] gives b, a.
    for (auto& item : list)
        if (seen.insert(item).second)
            set.push_back(std::move(item));
    return set;
}

std::string encodeStringMap(const StringMap& map)
{
    Json object = Json::object();
    // A repeated key keeps its last value: the pairs (a, 1) and (a, 2) are stored as {"a":"2"}.
    for (const auto& [key, value] : map)
        object[key] = value;
    return object.dump();
}

StringMap decodeStringMap(const std::string& json)
{
    const auto value = parse(json, "a map of texts");
    if (!value.is_object())
        throw DatabaseError("stored value is not a map of texts");
    StringMap map;
    for (const auto& [key, item] : value.items()) {
        if (!item.is_string())
            throw DatabaseError("stored map holds a value that is not a text");
        map.emplace_back(key, item.get<std::string>());
    }
    return map;
}

std::int64_t encodeDateTime(const QDateTime& time)
{
    // Fractions of a second are lost: a time 12.7 s after the epoch reads back as 12 s.
    return time.toSecsSinceEpoch();
}

QDateTime decodeDateTime(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}

} // namespace quenzit::db
