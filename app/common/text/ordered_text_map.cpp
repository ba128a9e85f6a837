/*
 * Stores pairs in a vector in insertion order and finds keys by a linear scan. Entries are added
 * only through set, which keeps keys unique; lookup, removal and comparison rely on that.
 */
#include "common/text/ordered_text_map.h"

#include <algorithm>

namespace quenzit {

OrderedTextMap::OrderedTextMap(std::initializer_list<Entry> entries)
{
    // A repeated key keeps its first position but takes the last value: {a,1}, {b,2}, {a,3} gives
    // a=3, b=2.
    for (const Entry& entry : entries)
        set(entry.first, entry.second);
}

const std::string* OrderedTextMap::find(std::string_view key) const
{
    for (const Entry& entry : entries_) {
        // The pointer refers into the vector, so a later set that appends, or an erase, can
        // invalidate it.
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

void OrderedTextMap::set(std::string key, std::string value)
{
    for (Entry& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

bool OrderedTextMap::erase(std::string_view key)
{
    const auto it = std::find_if(
        entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.first == key; });
    if (it == entries_.end())
        return false;
    // Later entries move up by one, which preserves their order.
    entries_.erase(it);
    return true;
}

bool operator==(const OrderedTextMap& a, const OrderedTextMap& b)
{
    if (a.size() != b.size())
        return false;
    // Keys are unique, so sorted copies compare pair by pair.
    std::vector<OrderedTextMap::Entry> left = a.entries_;
    std::vector<OrderedTextMap::Entry> right = b.entries_;
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    return left == right;
}

} // namespace quenzit
