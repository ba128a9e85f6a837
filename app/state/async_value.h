#pragma once

#include "state/holder_base.h"

#include <exception>
#include <optional>
#include <utility>

namespace quenzit {

// The state of an asynchronous holder: loading, data or error. Loading and error keep the last
// data when there was some, so a screen can keep showing it while the holder reloads.
template <class T> class AsyncValue {
public:
    enum class Kind { loading, data, error };

    AsyncValue() = default; // loading without data

    static AsyncValue loading(std::optional<T> previous = std::nullopt)
    {
        return AsyncValue(Kind::loading, std::move(previous), nullptr);
    }
    static AsyncValue data(T value) { return AsyncValue(Kind::data, std::move(value), nullptr); }
    static AsyncValue error(std::exception_ptr failure, std::optional<T> previous = std::nullopt)
    {
        return AsyncValue(Kind::error, std::move(previous), std::move(failure));
    }

    Kind kind() const { return m_kind; }
    bool isLoading() const { return m_kind == Kind::loading; }
    bool hasError() const { return m_kind == Kind::error; }
    bool hasValue() const { return m_value.has_value(); }

    // The data carried in whichever state this is, or null when there is none.
    const T* valueOrNull() const { return m_value ? &*m_value : nullptr; }
    const std::optional<T>& carried() const { return m_value; }

    // The data; raises the error of an error state, and StateError while loading without data.
    const T& value() const
    {
        if (m_kind == Kind::error && m_error) {
            std::rethrow_exception(m_error);
        }
        if (!m_value) {
            throw StateError("asynchronous value has no data yet");
        }
        return *m_value;
    }

    std::exception_ptr error() const { return m_error; }

    // Whether both carry equal data (or both none), whatever their states.
    bool sameValue(const AsyncValue& other) const { return m_value == other.m_value; }

    friend bool operator==(const AsyncValue& a, const AsyncValue& b)
    {
        return a.m_kind == b.m_kind && a.m_value == b.m_value && a.m_error == b.m_error;
    }

private:
    AsyncValue(Kind kind, std::optional<T> value, std::exception_ptr failure)
        : m_kind(kind)
        , m_value(std::move(value))
        , m_error(std::move(failure))
    { }

    Kind m_kind = Kind::loading;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

} // namespace quenzit
