#pragma once

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// Builds the printed form of a record for diagnostics: its name, then every field's name and value
// in declaration order, "Traffic(up: 1, down: 2)". Absent values print as null.
class RecordPrinter {
public:
    explicit RecordPrinter(std::string_view recordName);

    RecordPrinter& field(std::string_view name, std::string_view value);
    RecordPrinter& field(std::string_view name, const char* value)
    {
        return field(name, std::string_view(value));
    }
    RecordPrinter& field(std::string_view name, const std::string& value)
    {
        return field(name, std::string_view(value));
    }
    RecordPrinter& field(std::string_view name, std::int64_t value);
    RecordPrinter& field(std::string_view name, int value) { return field(name, std::int64_t {value}); }
    RecordPrinter& field(std::string_view name, double value);
    RecordPrinter& field(std::string_view name, bool value);
    RecordPrinter& field(std::string_view name, const QDateTime& value);
    RecordPrinter& field(std::string_view name, const std::vector<std::string>& values);

    template <typename T> RecordPrinter& field(std::string_view name, const std::optional<T>& value)
    {
        return value ? field(name, *value) : field(name, std::string_view("null"));
    }

    std::string str() const { return text_ + ")"; }

private:
    std::string text_;
    bool first_ = true;
};

// "[a, b]" of already printed items.
std::string printList(const std::vector<std::string>& items);

} // namespace quenzit
