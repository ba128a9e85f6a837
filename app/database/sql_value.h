#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace quenzit::db {

// A value bound to or read from a statement. Texts are UTF-8.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

inline SqlValue sqlNull()
{
    return std::monostate {};
}
inline SqlValue sqlBool(bool value)
{
    return std::int64_t(value ? 1 : 0);
}

template <class T> SqlValue sqlOptional(const std::optional<T>& value)
{
    if (!value)
        return std::monostate {};
    if constexpr (std::is_same_v<T, bool>)
        return sqlBool(*value);
    else if constexpr (std::is_integral_v<T>)
        return std::int64_t(*value);
    else
        return SqlValue(*value);
}

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One result row; columns by position, in the order of the select list.
class Row {
public:
    Row() = default;
    explicit Row(std::vector<SqlValue> values)
        : m_values(std::move(values))
    { }

    std::size_t size() const { return m_values.size(); }
    const SqlValue& at(std::size_t column) const;
    bool isNull(std::size_t column) const { return std::holds_alternative<std::monostate>(at(column)); }

    // Readers fail with DatabaseError on NULL (where a value is required) or a wrong storage class.
    std::int64_t integer(std::size_t column) const;
    std::optional<std::int64_t> optionalInteger(std::size_t column) const;
    const std::string& text(std::size_t column) const;
    std::optional<std::string> optionalText(std::size_t column) const;
    // Booleans are stored as 0 and 1; any other value than 0 reads as true.
    bool boolean(std::size_t column) const { return integer(column) != 0; }
    std::optional<bool> optionalBoolean(std::size_t column) const;

    bool operator==(const Row&) const = default;

private:
    std::vector<SqlValue> m_values;
};

using Rows = std::vector<Row>;

} // namespace quenzit::db
