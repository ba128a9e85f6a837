/*
 * Converts between JSON texts and QDateTime, using the same Qt ISO format in both directions.
 */
#include "models/date_time_json.h"

namespace quenzit {

QDateTime readJsonDateTime(const Json& value, std::string_view path)
{
    const std::string text = readJsonText(value, path);
    const QDateTime time = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    // Qt reports a failed parse through an invalid value, not an exception, so it is turned into a
    // read error here.
    if (!time.isValid())
        throw JsonReadError(std::string(path), "\"" + text + "\" is no ISO-8601 date-time");
    return time;
}

std::string dateTimeJsonText(const QDateTime& time)
{
    return time.toString(Qt::ISODateWithMs).toStdString();
}

} // namespace quenzit
