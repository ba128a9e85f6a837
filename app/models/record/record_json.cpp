/*
 * Reads typed values by key and writes date-times back as text. The optional readers share one
 * path: look the key up, return nullopt if nothing is found, else pass the value and its full key
 * path to the strict reader. A present but malformed date-time therefore raises instead of
 * counting as absent.
 */
#include "models/record/record_json.h"

namespace quenzit {

const Json& requiredJsonValue(const JsonReader& reader, std::string_view key)
{
    const Json* value = reader.find(key);
    if (!value)
        throw JsonReadError(reader.keyPath(key), "missing");
    // A reference, not a copy: it is valid only while the JSON value it points to lives.
    return *value;
}

std::optional<bool> optionalJsonBool(const JsonReader& reader, std::string_view key)
{
    const Json* value = reader.find(key);
    return value ? std::optional(readJsonBool(*value, reader.keyPath(key))) : std::nullopt;
}

std::optional<std::vector<std::string>> optionalJsonTextList(const JsonReader& reader, std::string_view key)
{
    const Json* value = reader.find(key);
    return value ? std::optional(readJsonTextList(*value, reader.keyPath(key))) : std::nullopt;
}

QDateTime readJsonDateTime(const Json& value, std::string_view path)
{
    const std::string text = readJsonText(value, path);
    const QDateTime time = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    // Qt reports a failed parse through an invalid value, not an exception, so
    // "2024-02-30T00:00:00" is caught only here.
    if (!time.isValid())
        throw JsonReadError(std::string(path), "\"" + text + "\" is no ISO-8601 date-time");
    return time;
}

std::optional<QDateTime> optionalJsonDateTime(const JsonReader& reader, std::string_view key)
{
    const Json* value = reader.find(key);
    return value ? std::optional(readJsonDateTime(*value, reader.keyPath(key))) : std::nullopt;
}

std::string dateTimeJsonText(const QDateTime& time)
{
    return time.toString(Qt::ISODateWithMs).toStdString();
}

Json optionalDateTimeJson(const std::optional<QDateTime>& time)
{
    // Absence becomes JSON null; an empty text would make readJsonDateTime raise.
    return time ? Json(dateTimeJsonText(*time)) : Json(nullptr);
}

} // namespace quenzit
