#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace quenzit {

// Moves one element as a drag reports it: (old, new) with the new index counted before the
// removal, so a move down lands one place higher; a new index past the end means the end. An old
// index out of range changes nothing.
template <class T> void moveReported(std::vector<T>& items, std::size_t from, std::size_t to)
{
    if (from >= items.size())
        return;
    const std::size_t target = std::min(from < to ? to - 1 : to, items.size() - 1);
    T moved = std::move(items[from]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(target), std::move(moved));
}

} // namespace quenzit
