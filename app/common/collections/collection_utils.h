#pragma once

#include "common/collections/move_reported.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace quenzit {

// Drops leading (oldest) items until at most `maximum` remain; 0 means no limit.
template <typename T> void truncate(std::vector<T>& list, std::size_t maximum)
{
    if (maximum > 0 && list.size() > maximum)
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - maximum));
}

// A copy with the first item passing `test` replaced by `item`, or `item` put in front.
template <typename T, typename Test> std::vector<T> copyAndPut(const std::vector<T>& list, T item, Test test)
{
    std::vector<T> copy = list;
    const auto found = std::find_if(copy.begin(), copy.end(), test);
    if (found != copy.end())
        *found = std::move(item);
    else
        copy.insert(copy.begin(), std::move(item));
    return copy;
}

// Consecutive lists of `size` items, the last one shorter; nothing for an empty list.
template <typename T> std::vector<std::vector<T>> chunks(const std::vector<T>& list, std::size_t size)
{
    if (size == 0)
        throw std::invalid_argument("chunk size must be at least 1");
    std::vector<std::vector<T>> out;
    for (std::size_t i = 0; i < list.size(); i += size)
        out.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(i),
            list.begin() + static_cast<std::ptrdiff_t>(std::min(i + size, list.size())));
    return out;
}

// Lists of 100: the batches of a multi-row database write.
template <typename T> std::vector<std::vector<T>> batch(const std::vector<T>& list)
{
    return chunks(list, 100);
}

// A copy with the item at `from` moved as a drag reports it (see moveReported).
template <typename T> std::vector<T> movedItem(const std::vector<T>& list, std::size_t from, std::size_t to)
{
    std::vector<T> copy = list;
    moveReported(copy, from, to);
    return copy;
}

template <typename T> T safeLast(const std::vector<T>& list, T fallback)
{
    return list.empty() ? std::move(fallback) : list.back();
}

// The items with `separator` between every two neighbours.
template <typename T> std::vector<T> separated(const std::vector<T>& list, const T& separator)
{
    std::vector<T> out;
    out.reserve(list.empty() ? 0 : list.size() * 2 - 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            out.push_back(separator);
        out.push_back(list[i]);
    }
    return out;
}

// Exactly n items: the first n, and filler(position) for each missing position.
template <typename T, typename Filler>
std::vector<T> fill(const std::vector<T>& list, std::size_t n, Filler filler)
{
    if (n < 1)
        throw std::invalid_argument("fill needs at least one item");
    std::vector<T> out(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(n, list.size())));
    for (std::size_t position = out.size(); position < n; ++position)
        out.push_back(filler(position));
    return out;
}

// On an ascending list, the index i with list[i] <= x < list[i + 1]; -1 below the first value or
// for an empty list, the last index at or above the last value.
inline int findInterval(const std::vector<double>& list, double x)
{
    if (list.empty() || x < list.front())
        return -1;
    const int last = static_cast<int>(list.size()) - 1;
    if (x >= list.back())
        return last;
    int lo = 0;
    int hi = last;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const auto m = static_cast<std::size_t>(mid);
        if (list[m] <= x && x < list[m + 1])
            return mid;
        if (x >= list[m])
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

// The value under `key`, made by `maker` and stored first when missing.
template <typename Map, typename Maker>
typename Map::mapped_type& updateCacheValue(Map& map, const typename Map::key_type& key, Maker maker)
{
    auto found = map.find(key);
    if (found == map.end())
        found = map.emplace(key, maker()).first;
    return found->second;
}

// Removes the value when present, else adds it.
template <typename T> void addOrRemove(std::set<T>& set, const T& value)
{
    if (!set.erase(value))
        set.insert(value);
}

} // namespace quenzit
