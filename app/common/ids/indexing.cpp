/*
 * Makes text keys that keep items in order under plain string comparison, so an item can be placed
 * between two others without renaming them. A key is an integer part, whose first letter fixes its
 * length, followed by an optional base-62 fraction. Keys are validated first, because the digit
 * arithmetic relies on it; then a step to a neighbouring integer is tried, which keeps keys short,
 * and only when that leaves no room is a fraction computed by midpoint(). All of this is
 * stateless, so one shared instance is enough.
 */
#include "common/ids/indexing.h"

#include <array>

namespace quenzit {

namespace {

// Refused as a whole key because nothing could be placed before it: it has no predecessor, and any
// fraction only makes it larger.
constexpr std::string_view kSmallestInteger = "A00000000000000000000000000";
constexpr int kBase = 62;

constexpr std::array<signed char, 128> makeDigitValues()
{
    std::array<signed char, 128> values {};
    // -1 marks a character that is no digit; 0 would be mistaken for the digit '0'.
    values.fill(-1);
    for (std::size_t i = 0; i < Indexing::kDigits.size(); ++i)
        values[static_cast<unsigned char>(Indexing::kDigits[i])] = static_cast<signed char>(i);
    return values;
}

constexpr auto kDigitValues = makeDigitValues();

int digitValue(char c)
{
    // Plain char may be negative for bytes above 127; unsigned, they fail the range test instead
    // of indexing before the table.
    const auto u = static_cast<unsigned char>(c);
    return u < kDigitValues.size() ? kDigitValues[u] : -1;
}

bool isDigitText(std::string_view text)
{
    for (char c : text) {
        if (digitValue(c) < 0)
            return false;
    }
    return true;
}

[[noreturn]] void fail(std::string_view message, std::string_view value)
{
    throw OrderKeyError(std::string(message) + std::string(value));
}

[[noreturn]] void failPair(std::string_view message, std::string_view a, std::optional<std::string_view> b)
{
    throw OrderKeyError(
        std::string(message) + std::string(a) + ", " + std::string(b ? *b : std::string_view("null")));
}

int getIntegerLength(char head)
{
    // Lengths include the letter: 'a' gives 97 - 95 = 2 and 'z' gives 27, while 'Z' gives 92 - 90
    // = 2 and 'A' gives 27. Upper-case integers sort below lower-case ones and get longer
    // downwards, so string order matches numeric order.
    if (head >= 'a' && head <= 'z')
        return head - 95;
    if (head >= 'A' && head <= 'Z')
        return 92 - head;
    fail("Invalid order key head: ", std::string_view(&head, 1));
}

std::string_view getIntegerPart(std::string_view key)
{
    if (key.empty())
        fail("Invalid order key: ", key);
    const auto length = static_cast<std::size_t>(getIntegerLength(key.front()));
    // "b1" is refused, for example: 'b' calls for three characters.
    if (key.size() < length)
        fail("Invalid order key: ", key);
    return key.substr(0, length);
}

void validateInteger(std::string_view integer)
{
    if (integer.empty() || static_cast<std::size_t>(getIntegerLength(integer.front())) != integer.size())
        fail("Invalid integer part of order key: ", integer);
}

void validateOrderKey(std::string_view key)
{
    // Checked first, and quoted only in part, so an oversized key does not end up whole in the
    // error text.
    if (key.size() > Indexing::kMaxKeyLength)
        fail("Order key too long: ", key.substr(0, 40));
    if (key == kSmallestInteger)
        fail("Invalid order key: ", key);
    // Also rejects an empty key, which the substr(1) further down relies on.
    const auto integer = getIntegerPart(key);
    const auto fraction = key.substr(integer.size());
    // No key fits between "a1" and "a10", so a fraction may not end in '0'.
    if (!fraction.empty() && fraction.back() == '0')
        fail("Invalid order key: ", key);
    // Nothing produces such keys; refusing them keeps the digit arithmetic well defined.
    if (!isDigitText(key.substr(1)))
        fail("Invalid order key: ", key);
}

std::optional<std::string> incrementInteger(std::string_view integer)
{
    // This checks the length only. The digits must have passed validateOrderKey() before, or the
    // table lookups below would get a wrong index.
    validateInteger(integer);
    const char head = integer.front();
    std::string digits(integer.substr(1));
    bool carry = true;
    // Works from the last digit while there is a carry: 'z' wraps to '0' and passes it on, any
    // other digit goes up by one and ends it.
    for (auto i = digits.size(); carry && i-- > 0;) {
        if (digits[i] == 'z') {
            digits[i] = '0';
        } else {
            digits[i] = Indexing::kDigits[static_cast<std::size_t>(digitValue(digits[i]) + 1)];
            carry = false;
        }
    }
    if (!carry)
        return head + digits;
    if (head == 'Z')
        return std::string(Indexing::kFirstKey);
    if (head == 'z')
        return std::nullopt;
    // With every digit wrapped, the next letter takes over and the length must follow it: "az"
    // becomes "b00", one digit more, while "Yzz" becomes "Z0", one digit fewer.
    const char next = static_cast<char>(head + 1);
    if (next > 'a')
        digits.push_back('0');
    else
        digits.pop_back();
    return next + digits;
}

// The mirror of incrementInteger(): '0' wraps to 'z' and borrows from the digit before. "b00"
// becomes "az" and "Z0" becomes "Yzz"; the smallest integer gives nothing.
std::optional<std::string> decrementInteger(std::string_view integer)
{
    validateInteger(integer);
    const char head = integer.front();
    std::string digits(integer.substr(1));
    bool borrow = true;
    for (auto i = digits.size(); borrow && i-- > 0;) {
        if (digits[i] == '0') {
            digits[i] = 'z';
        } else {
            digits[i] = Indexing::kDigits[static_cast<std::size_t>(digitValue(digits[i]) - 1)];
            borrow = false;
        }
    }
    if (!borrow)
        return head + digits;
    if (head == 'a')
        return std::string("Zz");
    if (head == 'A')
        return std::nullopt;
    const char previous = static_cast<char>(head - 1);
    if (previous < 'Z')
        digits.push_back('z');
    else
        digits.pop_back();
    return previous + digits;
}

// A digit string strictly between a and b (no upper bound without b). Iterative: keys may be long.
std::string midpoint(std::string_view a, std::optional<std::string_view> b)
{
    if (b && a >= *b)
        failPair("Second order key must be greater than the first: ", a, b);
    if ((!a.empty() && a.back() == '0') || (b && !b->empty() && b->back() == '0'))
        failPair("Trailing zeros are not allowed: ", a, b);
    // A flag and a plain view rather than the optional: GCC 12 at -O2 takes the optional's payload
    // for uninitialised inside this loop.
    bool bounded = b.has_value();
    std::string_view upper = b.value_or(std::string_view());
    std::string out;
    for (;;) {
        if (bounded) {
            // The common prefix (a padded with "0") is kept as it is.
            std::size_t n = 0;
            // The prefix never uses up the whole upper bound: that would need a bound not above a,
            // or one ending in '0', and both were refused above. For "" and "05" the kept prefix
            // is "0", and the digits 0 and 5 then give "03".
            while (n < upper.size() && (n < a.size() ? a[n] : '0') == upper[n])
                ++n;
            out += upper.substr(0, n);
            a = n < a.size() ? a.substr(n) : std::string_view();
            upper = upper.substr(n);
        }
        const int digitA = a.empty() ? 0 : digitValue(a.front());
        const int digitB = (!bounded || upper.empty()) ? kBase : digitValue(upper.front());
        // With a gap of at least two, the rounded middle lies strictly between: 5 and 7 give 6.
        // With no bound and a used up, 0 and 62 give 31, about half way, which leaves room on both
        // sides.
        if (digitB - digitA > 1)
            return out + Indexing::kDigits[static_cast<std::size_t>((digitA + digitB + 1) / 2)];
        // The digits are adjacent, but the bound goes on, so its first digit alone is below it and
        // above a: "1" and "25" give "2".
        if (bounded && upper.size() > 1)
            return out + upper.front();
        // Keeping a's digit already puts the result below the bound, so from here it only has to
        // exceed the rest of a. Each further round uses up one digit of a, which ends the loop:
        // "1" and "2" give '1' followed by digit 31.
        out += Indexing::kDigits[static_cast<std::size_t>(digitA)];
        a = a.empty() ? std::string_view() : a.substr(1);
        bounded = false;
    }
}

std::string keyAfter(std::string_view a)
{
    const auto integer = getIntegerPart(a);
    // The fraction is dropped, as the next integer is above it anyway: "a5V" gives "a6". Only at
    // the largest integer does the fraction have to grow.
    if (auto next = incrementInteger(integer))
        return *next;
    return std::string(integer) + midpoint(a.substr(integer.size()), std::nullopt);
}

} // namespace

std::string Indexing::generateKeyBetween(
    std::optional<std::string_view> a, std::optional<std::string_view> b) const
{
    if (a)
        validateOrderKey(*a);
    if (b)
        validateOrderKey(*b);
    if (a && b && *a >= *b)
        failPair("Second order key must be greater than the first: ", *a, b);
    if (!a && !b)
        return std::string(kFirstKey);
    if (!a) {
        const auto integer = getIntegerPart(*b);
        const auto fraction = b->substr(integer.size());
        // The fraction is not empty here, since the smallest integer alone did not pass
        // validation.
        if (integer == kSmallestInteger)
            return std::string(integer) + midpoint("", fraction);
        // Without its fraction the key is shorter and sorts just before: "a5V" gives "a5".
        if (integer.size() < b->size())
            return std::string(integer);
        // Exists: only the smallest integer has no predecessor, and it was handled above.
        std::string previous = *decrementInteger(integer);
        // The smallest integer alone is no valid key; with a fraction it is.
        if (previous == kSmallestInteger)
            previous += midpoint("", std::nullopt);
        return previous;
    }
    if (!b)
        return keyAfter(*a);

    const auto integerA = getIntegerPart(*a);
    const auto fractionA = a->substr(integerA.size());
    const auto integerB = getIntegerPart(*b);
    const auto fractionB = b->substr(integerB.size());
    if (integerA == integerB)
        return std::string(integerA) + midpoint(fractionA, fractionB);
    // Exists: integerA is below integerB, so it is not the largest integer.
    auto next = *incrementInteger(integerA);
    // "a5" and "a7" give "a6". For "a5" and "a6" the next integer is b itself, so a's fraction is
    // extended instead; the result stays below b because its integer part is smaller.
    if (next < *b)
        return next;
    return std::string(integerA) + midpoint(fractionA, std::nullopt);
}

std::vector<std::string> Indexing::generateNKeysBetween(int n) const
{
    std::vector<std::string> keys;
    // Also keeps a negative n from turning into a huge size in the cast below.
    if (n < 1)
        return keys;
    keys.reserve(static_cast<std::size_t>(n));
    keys.emplace_back(kFirstKey);
    while (keys.size() < static_cast<std::size_t>(n)) {
        // keyAfter() expects a valid key, and this applies the length limit to the newest one
        // before it is built upon.
        validateOrderKey(keys.back());
        keys.push_back(keyAfter(keys.back()));
    }
    return keys;
}

const Indexing& indexing()
{
    static const Indexing instance;
    return instance;
}

} // namespace quenzit
