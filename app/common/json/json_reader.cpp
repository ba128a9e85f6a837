/*
 * Turns decoded JSON into C++ values and refuses a wrong kind with an error that names where the
 * value sits. The free readers check one value and report a mismatch through throwKind. JsonReader
 * looks a member up with find, which folds absent and null into one case, then returns a value of
 * the right kind directly or passes it to a free reader, which converts it or throws. Paths are
 * extended from parent to child on the way down, so an error deep in a record shows the route to
 * it.
 */
#include "common/json/json_reader.h"

#include <cmath>
#include <limits>

namespace quenzit {

namespace {

[[noreturn]] void throwKind(std::string_view path, std::string_view expected, const Json& value)
{
    throw JsonReadError(std::string(path),
        "expected " + std::string(expected) + ", found " + std::string(jsonKindName(value)));
}

} // namespace

// The base class is built first, so the message is composed before path and problem are moved into
// the members. An empty path reads "(root)" in the message, while path() still returns it empty.
JsonReadError::JsonReadError(std::string path, std::string problem)
    : std::runtime_error((path.empty() ? std::string("(root)") : path) + ": " + problem)
    , path_(std::move(path))
    , problem_(std::move(problem))
{ }

std::string_view jsonKindName(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object:
        return "object";
    case Json::value_t::array:
        return "list";
    case Json::value_t::string:
        return "text";
    case Json::value_t::boolean:
        return "Boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "number";
    case Json::value_t::null:
        return "null";
    default:
        return "binary";
    }
}

std::string jsonValueText(const Json& value)
{
    // dump() would add quotes and escapes to a text, so a text is returned raw; the number 5 gives
    // "5" and a list gives its JSON form.
    if (value.is_string())
        return value.get<std::string>();
    return value.dump();
}

std::string jsonMemberText(const Json& object, std::string_view key)
{
    // On a value that is no object, find gives end(), so the result is empty text and not an
    // error.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return {};
    return jsonValueText(*found);
}

std::string jsonChildPath(std::string_view parent, std::string_view key)
{
    // A top-level key stands alone, without a leading dot; "tun" with "stack" gives "tun.stack".
    // Dots inside a key are not escaped.
    if (parent.empty())
        return std::string(key);
    std::string out(parent);
    out += '.';
    out += key;
    return out;
}

std::string jsonElementPath(std::string_view parent, std::size_t index)
{
    return std::string(parent) + "[" + std::to_string(index) + "]";
}

bool readJsonBool(const Json& value, std::string_view path)
{
    if (!value.is_boolean())
        throwKind(path, "a Boolean", value);
    return value.get<bool>();
}

std::int64_t readJsonInteger(const Json& value, std::string_view path)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        const auto unsignedValue = value.get<std::uint64_t>();
        // The parser stores non-negative integers as unsigned, so ordinary values come this way.
        // 9223372036854775807 passes; one more is refused, as the cast would turn it negative.
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw JsonReadError(std::string(path), "number out of the 64-bit range");
        }
        return static_cast<std::int64_t>(unsignedValue);
    }
    case Json::value_t::number_float: {
        // Truncation comes before the range check: 2.9 gives 2 and -2.9 gives -2.
        const double truncated = std::trunc(value.get<double>());
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        constexpr double kLimit = 9223372036854775808.0;
        // The check must precede the cast, because converting a double that does not fit is
        // undefined. The bounds are uneven on purpose: -2^63 itself fits, 2^63 does not.
        if (!std::isfinite(truncated) || truncated >= kLimit || truncated < -kLimit) {
            throw JsonReadError(std::string(path), "number out of the 64-bit range");
        }
        return static_cast<std::int64_t>(truncated);
    }
    default:
        throwKind(path, "a number", value);
    }
}

double readJsonNumber(const Json& value, std::string_view path)
{
    if (!value.is_number())
        throwKind(path, "a number", value);
    // Integers are accepted too, but beyond 2^53 they may be rounded to the nearest double.
    return value.get<double>();
}

std::string readJsonText(const Json& value, std::string_view path)
{
    if (!value.is_string())
        throwKind(path, "a text", value);
    return value.get<std::string>();
}

std::vector<std::string> readJsonTextList(const Json& value, std::string_view path)
{
    // Checked before size() is used, since size() also answers for other kinds: 1 for a number, 0
    // for null.
    requireJsonList(value, path);
    std::vector<std::string> out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // One element of another kind fails the whole list. That includes null, which stands for a
        // default only as a member looked up by JsonReader.
        out.push_back(readJsonText(value[i], jsonElementPath(path, i)));
    }
    return out;
}

OrderedTextMap readJsonTextMap(const Json& value, std::string_view path)
{
    requireJsonObject(value, path);
    OrderedTextMap out;
    for (const auto& [key, member] : value.items()) {
        // A null member raises here and is not skipped.
        out.set(key, readJsonText(member, jsonChildPath(path, key)));
    }
    return out;
}

void requireJsonObject(const Json& value, std::string_view path)
{
    if (!value.is_object())
        throwKind(path, "an object", value);
}

void requireJsonList(const Json& value, std::string_view path)
{
    if (!value.is_array())
        throwKind(path, "a list", value);
}

JsonReader::JsonReader(const Json& object, std::string path)
    : object_(&object)
    , path_(std::move(path))
{
    // Uses path_, since the parameter has already been moved from.
    requireJsonObject(object, path_);
}

const Json* JsonReader::find(std::string_view key) const
{
    const auto it = object_->find(key);
    if (it == object_->end() || it->is_null())
        return nullptr;
    // Points into the object's own storage, so adding or removing keys there can leave it
    // dangling.
    return &*it;
}

// Each member below returns a value of the right kind at once; the member's path, a string of its
// own, is made only for the error a wrong kind raises. Records are read by the thousand (a
// connections report, the kernel's events), and every path made is an allocation.

namespace {

// An integer that needs no truncation or range check.
bool jsonPlainInteger(const Json& value, std::int64_t& out)
{
    // Unsigned has to be tested first: is_number_integer() is true for unsigned values as well,
    // and a large one would then come out negative. False means "not plain", not "wrong"; the
    // caller passes the value on to readJsonInteger, which decides.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return false;
        out = static_cast<std::int64_t>(unsignedValue);
        return true;
    }
    if (!value.is_number_integer())
        return false;
    out = value.get<std::int64_t>();
    return true;
}

} // namespace

bool JsonReader::boolean(std::string_view key, bool fallback) const
{
    const Json* value = find(key);
    if (value && value->is_boolean())
        return value->get<bool>();
    // A present value that gets this far is no Boolean, so readJsonBool throws; the fallback
    // serves an absent or null member.
    return value ? readJsonBool(*value, keyPath(key)) : fallback;
}

std::int64_t JsonReader::integer(std::string_view key, std::int64_t fallback) const
{
    const Json* value = find(key);
    if (std::int64_t plain = 0; value && jsonPlainInteger(*value, plain))
        return plain;
    // Not just an error path: a fraction such as 3.9 is read here as 3.
    return value ? readJsonInteger(*value, keyPath(key)) : fallback;
}

std::optional<std::int64_t> JsonReader::optionalInteger(std::string_view key) const
{
    const Json* value = find(key);
    if (!value)
        return std::nullopt;
    if (std::int64_t plain = 0; jsonPlainInteger(*value, plain))
        return plain;
    return readJsonInteger(*value, keyPath(key));
}

double JsonReader::number(std::string_view key, double fallback) const
{
    const Json* value = find(key);
    if (value && value->is_number())
        return value->get<double>();
    return value ? readJsonNumber(*value, keyPath(key)) : fallback;
}

std::optional<double> JsonReader::optionalNumber(std::string_view key) const
{
    const Json* value = find(key);
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return value->get<double>();
    return readJsonNumber(*value, keyPath(key));
}

std::string JsonReader::text(std::string_view key, std::string fallback) const
{
    const Json* value = find(key);
    if (value && value->is_string())
        return value->get_ref<const std::string&>();
    return value ? readJsonText(*value, keyPath(key)) : std::move(fallback);
}

std::optional<std::string> JsonReader::optionalText(std::string_view key) const
{
    const Json* value = find(key);
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return value->get_ref<const std::string&>();
    return readJsonText(*value, keyPath(key));
}

std::string JsonReader::requiredText(std::string_view key) const
{
    const Json* value = find(key);
    // Null is reported as "missing" too, because find does not tell it from an absent key.
    if (!value)
        throw JsonReadError(keyPath(key), "missing");
    if (value->is_string())
        return value->get_ref<const std::string&>();
    return readJsonText(*value, keyPath(key));
}

std::vector<std::string> JsonReader::textList(std::string_view key, std::vector<std::string> fallback) const
{
    const Json* value = find(key);
    // The path is made even for a good list, since each element's path is built from it.
    return value ? readJsonTextList(*value, keyPath(key)) : std::move(fallback);
}

OrderedTextMap JsonReader::textMap(std::string_view key, OrderedTextMap fallback) const
{
    const Json* value = find(key);
    return value ? readJsonTextMap(*value, keyPath(key)) : std::move(fallback);
}

std::optional<JsonReader> JsonReader::object(std::string_view key) const
{
    const Json* value = find(key);
    if (!value)
        return std::nullopt;
    // The nested reader points into the same JSON tree and has its own path, so it may outlive
    // this reader but not the tree.
    return JsonReader(*value, keyPath(key));
}

Json textMapJson(const OrderedTextMap& map)
{
    // Starting from an object makes an empty map come out as {} and not null.
    Json out = Json::object();
    for (const auto& [key, value] : map)
        out[key] = value;
    return out;
}

} // namespace quenzit
