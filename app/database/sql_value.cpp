/*
 * Gives checked access to the values of a result row. Each reader goes through Row::at, which
 * rejects a position past the end, and then tests which alternative the variant holds; nothing is
 * converted, so a stored 2.0 is refused as an integer.
 */
#include "database/sql_value.h"

namespace quenzit::db {

namespace {
[[noreturn]] void fail(std::size_t column, const char* what)
{
    throw DatabaseError("column " + std::to_string(column) + ": " + what);
}
} // namespace

const SqlValue& Row::at(std::size_t column) const
{
    if (column >= m_values.size())
        fail(column, "no such column in the result");
    return m_values[column];
}

std::int64_t Row::integer(std::size_t column) const
{
    const auto& value = at(column);
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return *i;
    if (std::holds_alternative<std::monostate>(value))
        fail(column, "unexpected NULL");
    fail(column, "not an integer");
}

std::optional<std::int64_t> Row::optionalInteger(std::size_t column) const
{
    // isNull also goes through at, so a missing column still throws here; only a stored NULL gives
    // nullopt.
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

// The reference points into this row and is valid only while the row lives unchanged.
const std::string& Row::text(std::size_t column) const
{
    const auto& value = at(column);
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    if (std::holds_alternative<std::monostate>(value))
        fail(column, "unexpected NULL");
    fail(column, "not a text");
}

std::optional<std::string> Row::optionalText(std::size_t column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::optional<bool> Row::optionalBoolean(std::size_t column) const
{
    if (isNull(column))
        return std::nullopt;
    return boolean(column);
}

} // namespace quenzit::db
