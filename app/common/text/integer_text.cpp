/*
 * Reads an integer from text by stripping blanks, then one sign, then a hexadecimal prefix, in
 * that order. The remaining digits are parsed as an unsigned magnitude, and the sign is applied
 * last.
 */
#include "common/text/integer_text.h"

#include <charconv>
#include <limits>

namespace quenzit {

namespace {

bool isIntegerTextBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimIntegerText(std::string_view text)
{
    while (!text.empty() && isIntegerTextBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isIntegerTextBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<std::int64_t> parseIntegerText(std::string_view text)
{
    text = trimIntegerText(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // More than two characters are required, so a bare "0x" stays decimal and fails at the "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    // Unsigned, so that 2^63, the magnitude of the lowest result, fits and its negation wraps
    // instead of overflowing.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // All characters must be used: "12a" stops at "a" and "--5" at the second sign, so both give
    // no value.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (base == 10) {
        constexpr auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        // Negative values reach one further: -9223372036854775808 is accepted, its positive
        // counterpart is not.
        if (magnitude > maxPositive + (negative ? 1 : 0))
            return std::nullopt;
    }
    // Hexadecimal values use all 64 bits, as two's complement.
    const auto value = static_cast<std::int64_t>(negative ? ~magnitude + 1 : magnitude);
    return value;
}

} // namespace quenzit
