#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace quenzit {

// The key under which Debouncer and Throttler keep one pending timer: a value of an enumeration
// (normally FunctionTag) or a screen's own fixed text. Values of different enumerations never
// collide.
class TimerTag {
public:
    template <typename Enum>
    requires std::is_enum_v<Enum> TimerTag(
        Enum value) // NOLINT(google-explicit-constructor): tags are passed as plain values
        : type_(typeid(Enum))
        , value_(static_cast<std::int64_t>(value))
    { }
    TimerTag(std::string text)
        : type_(typeid(std::string))
        , text_(std::move(text))
    { } // NOLINT
    TimerTag(const char* text)
        : TimerTag(std::string(text))
    { } // NOLINT

    friend bool operator==(const TimerTag&, const TimerTag&) = default;
    friend bool operator<(const TimerTag& a, const TimerTag& b)
    {
        if (a.type_ != b.type_)
            return a.type_ < b.type_;
        if (a.value_ != b.value_)
            return a.value_ < b.value_;
        return a.text_ < b.text_;
    }

private:
    std::type_index type_;
    std::int64_t value_ = 0;
    std::string text_;
};

} // namespace quenzit
