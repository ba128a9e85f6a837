/*
 * Builds a record's text through chained calls. The other field overloads turn their value into
 * text and end in the string_view one, the single place that adds separators and appends. Call
 * order is print order, and the closing parenthesis is left to str(), so fields can still be added
 * after the text was read.
 */
#include "models/record_print.h"

#include <sstream>

namespace quenzit {

RecordPrinter::RecordPrinter(std::string_view recordName)
    : text_(std::string(recordName) + "(")
{ }

RecordPrinter& RecordPrinter::field(std::string_view name, std::string_view value)
{
    if (!first_)
        text_ += ", ";
    first_ = false;
    text_ += name;
    text_ += ": ";
    text_ += value;
    return *this;
}

RecordPrinter& RecordPrinter::field(std::string_view name, std::int64_t value)
{
    return field(name, std::to_string(value));
}

RecordPrinter& RecordPrinter::field(std::string_view name, double value)
{
    // The stream gives "0.5" for 0.5, where std::to_string would give "0.500000".
    std::ostringstream out;
    out << value;
    return field(name, out.str());
}

RecordPrinter& RecordPrinter::field(std::string_view name, bool value)
{
    return field(name, std::string_view(value ? "true" : "false"));
}

RecordPrinter& RecordPrinter::field(std::string_view name, const QDateTime& value)
{
    return field(name, value.toString(Qt::ISODateWithMs).toStdString());
}

RecordPrinter& RecordPrinter::field(std::string_view name, const std::vector<std::string>& values)
{
    return field(name, printList(values));
}

std::string printList(const std::vector<std::string>& items)
{
    // An empty list prints as "[]".
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += items[i];
    }
    return text + "]";
}

} // namespace quenzit
