#pragma once

#include "database/sql_value.h"

#include <optional>
#include <string>

namespace quenzit::db {

// A value or the error text that took its place; carried across the worker boundary, where
// exceptions cannot travel.
template <class T> class Outcome {
public:
    Outcome()
        : m_error("no result")
    { }
    static Outcome success(T value)
    {
        Outcome outcome;
        outcome.m_value = std::move(value);
        outcome.m_error.clear();
        return outcome;
    }
    static Outcome failure(std::string error)
    {
        Outcome outcome;
        outcome.m_error = std::move(error);
        return outcome;
    }

    bool ok() const { return m_value.has_value(); }
    const T& value() const
    {
        if (!m_value)
            throw DatabaseError(m_error);
        return *m_value;
    }
    T take()
    {
        if (!m_value)
            throw DatabaseError(m_error);
        return std::move(*m_value);
    }
    const std::string& error() const { return m_error; }

private:
    std::optional<T> m_value;
    std::string m_error;
};

} // namespace quenzit::db
