#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// A malformed order key or an impossible request; the message names the offending values.
class OrderKeyError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Fractional order keys for user-ordered lists. A key is a variable-length base-62 integer
// (its head letter fixes the length) followed by an optional fraction that never ends in "0".
// Keys compare by plain character code, the same order as SQLite's default text collation, so
// moving an item only ever writes a new key for that one item.
class Indexing {
public:
    // A key strictly between a and b; no a means "before b", no b means "after a", neither means
    // the first key of an empty list ("a0"). Raises OrderKeyError for a malformed or overlong key.
    std::string generateKeyBetween(
        std::optional<std::string_view> a, std::optional<std::string_view> b) const;
    // n ascending keys for a fresh list: "a0", "a1", ... Below 1 gives none.
    std::vector<std::string> generateNKeysBetween(int n) const;

    static constexpr std::string_view kDigits
        = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view kFirstKey = "a0";
    // Longer keys are refused: no list is reordered often enough to grow one this long.
    static constexpr std::size_t kMaxKeyLength = 1024;
};

// The process-wide instance; the operations keep no state.
const Indexing& indexing();

} // namespace quenzit
