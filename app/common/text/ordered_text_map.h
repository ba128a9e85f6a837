#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenzit {

// A map of text to text that keeps the order its entries were given in (JSON objects are read
// and written in that order) but compares equal to any map holding the same pairs.
class OrderedTextMap {
public:
    using Entry = std::pair<std::string, std::string>;
    using const_iterator = std::vector<Entry>::const_iterator;

    OrderedTextMap() = default;
    OrderedTextMap(std::initializer_list<Entry> entries);

    // The value of the key, or nullptr.
    const std::string* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Replaces the value of a present key in place, or appends the entry.
    void set(std::string key, std::string value);
    // Removes the key; true when it was present.
    bool erase(std::string_view key);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const std::vector<Entry>& entries() const { return entries_; }

    friend bool operator==(const OrderedTextMap& a, const OrderedTextMap& b);

private:
    std::vector<Entry> entries_;
};

} // namespace quenzit
