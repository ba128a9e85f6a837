#pragma once

// Reading records from decoded JSON with one set of rules for every record:
// - a key that is absent or holds null gives the field's default;
// - a value of the wrong JSON kind raises JsonReadError naming the key's path;
// - integers are read from any JSON number, a fraction truncated toward zero, and 64-bit
//   integers exactly (they never pass through a double);
// - enumeration values are looked up by exact name (or kernel text where a record says so), an
//   unknown one raising JsonReadError.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/text/ordered_text_map.h"
#include "enum/enum_table.h"

namespace quenzit {

using Json = nlohmann::ordered_json;

class JsonReadError : public std::runtime_error {
public:
    JsonReadError(std::string path, std::string problem);

    // Where the fault is, e.g. "patchClashConfig.tun.stack" or "hotKeyActions[1].action".
    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

private:
    std::string path_;
    std::string problem_;
};

// "object", "list", "text", "number", "Boolean" or "null".
std::string_view jsonKindName(const Json& value);

// The text form of a JSON value as a document's producer would print it: a text as it stands,
// anything else as its JSON text.
std::string jsonValueText(const Json& value);
// The text form of a member of an object, or empty text when it is absent or null.
std::string jsonMemberText(const Json& object, std::string_view key);

std::string jsonChildPath(std::string_view parent, std::string_view key);
std::string jsonElementPath(std::string_view parent, std::size_t index);

// Readers of one present, non-null value; `path` names it in errors.
bool readJsonBool(const Json& value, std::string_view path);
std::int64_t readJsonInteger(const Json& value, std::string_view path);
double readJsonNumber(const Json& value, std::string_view path);
std::string readJsonText(const Json& value, std::string_view path);
std::vector<std::string> readJsonTextList(const Json& value, std::string_view path);
OrderedTextMap readJsonTextMap(const Json& value, std::string_view path);
void requireJsonObject(const Json& value, std::string_view path);
void requireJsonList(const Json& value, std::string_view path);

template <TabledEnum E> E readJsonEnumName(const Json& value, std::string_view path)
{
    const std::string text = readJsonText(value, path);
    if (auto found = enumFromName<E>(text))
        return *found;
    throw JsonReadError(
        std::string(path), "\"" + text + "\" is no " + std::string(enumTypeName<E>()) + " name");
}

template <TabledEnum E> E readJsonEnumText(const Json& value, std::string_view path)
{
    const std::string text = readJsonText(value, path);
    if (auto found = enumFromText<E>(text))
        return *found;
    throw JsonReadError(
        std::string(path), "\"" + text + "\" is no " + std::string(enumTypeName<E>()) + " text");
}

// Reads the members of one JSON object.
class JsonReader {
public:
    // Throws JsonReadError when `object` is not a JSON object. The reader refers to `object`,
    // which must outlive it.
    explicit JsonReader(const Json& object, std::string path = {});

    const std::string& path() const { return path_; }
    std::string keyPath(std::string_view key) const { return jsonChildPath(path_, key); }

    // The member's value, or nullptr when it is absent or null.
    const Json* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }

    bool boolean(std::string_view key, bool fallback) const;
    std::int64_t integer(std::string_view key, std::int64_t fallback) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    double number(std::string_view key, double fallback) const;
    std::optional<double> optionalNumber(std::string_view key) const;
    std::string text(std::string_view key, std::string fallback) const;
    std::optional<std::string> optionalText(std::string_view key) const;
    // Absent or null raises as well.
    std::string requiredText(std::string_view key) const;
    std::vector<std::string> textList(std::string_view key, std::vector<std::string> fallback) const;
    OrderedTextMap textMap(std::string_view key, OrderedTextMap fallback) const;

    template <TabledEnum E> E enumByName(std::string_view key, E fallback) const
    {
        const Json* value = find(key);
        return value ? readJsonEnumName<E>(*value, keyPath(key)) : fallback;
    }

    template <TabledEnum E> E requiredEnumByName(std::string_view key) const
    {
        const Json* value = find(key);
        if (!value)
            throw JsonReadError(keyPath(key), "missing");
        // The path is made only for the error.
        if (value->is_string()) {
            if (auto found = enumFromName<E>(value->get_ref<const std::string&>()))
                return *found;
        }
        return readJsonEnumName<E>(*value, keyPath(key));
    }

    template <TabledEnum E> E enumByText(std::string_view key, E fallback) const
    {
        const Json* value = find(key);
        return value ? readJsonEnumText<E>(*value, keyPath(key)) : fallback;
    }

    // A list whose elements `readElement(const Json& element, const std::string& path)` reads.
    template <typename T, typename ReadElement>
    std::vector<T> list(std::string_view key, ReadElement&& readElement, std::vector<T> fallback = {}) const
    {
        const Json* value = find(key);
        if (!value)
            return fallback;
        const std::string listPath = keyPath(key);
        requireJsonList(*value, listPath);
        std::vector<T> out;
        out.reserve(value->size());
        for (std::size_t i = 0; i < value->size(); ++i) {
            out.push_back(readElement((*value)[i], jsonElementPath(listPath, i)));
        }
        return out;
    }

    // A nested object's reader, or nullopt when the member is absent or null; raises when the
    // member is present but no object.
    std::optional<JsonReader> object(std::string_view key) const;

private:
    const Json* object_;
    std::string path_;
};

// Writers shared by the records.
template <TabledEnum E> Json enumNameJson(E value)
{
    return Json(std::string(enumName(value)));
}

template <TabledEnum E> Json enumTextJson(E value)
{
    return Json(std::string(enumText(value)));
}

Json textMapJson(const OrderedTextMap& map);

template <typename T> Json optionalJson(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

} // namespace quenzit
