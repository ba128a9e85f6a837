#pragma once

#include "common/collections/index_iterator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quenzit {

// Moves the entry at `from` to `index` in place: the entries between shift by one, nothing is
// copied.
template <class T> void moveWithin(std::vector<T>& list, std::size_t from, std::size_t index)
{
    const auto at = [&list](std::size_t i) { return list.begin() + static_cast<std::ptrdiff_t>(i); };
    if (index > from) {
        std::rotate(at(from), at(from + 1), at(index + 1));
    } else if (index < from) {
        std::rotate(at(index), at(from), at(from + 1));
    }
}

// A read-only list that many hold at once: copying it copies a handle, never the entries, so a
// holder can hand a long list to every listener and keep the one it replaced for a rollback at no
// cost. Nothing changes the entries in place; a writer builds the next list and publishes it.
// Two lists are equal when they are the same list or carry equal entries, so a list stored again
// with the same content is no change.
//
// A list with one entry moved (`withMove`) shares the entries of the list it came from and keeps
// only its own order (and the moved entry, when the move gave it a new value), so a reorder on a
// long list copies no other entry. Indexing, iteration and the
// comparisons read through that order; `get()` (and the conversion to a const std::vector) lays
// such a list out once, on first use, for readers that need a real vector.
template <class T> class SharedList {
    struct Body;

public:
    using value_type = T;
    using size_type = std::size_t;

    // Reads the entries in the list's order. It points at the shared entries, not at this handle,
    // so like a vector's it stays valid while any handle keeps the list.
    using const_iterator = IndexIterator<Body, T>;
    using iterator = const_iterator;

    SharedList() = default;
    SharedList(std::vector<T> entries) // NOLINT(google-explicit-constructor): publishing a built list
        : m_body(entries.empty() ? nullptr : std::make_shared<const Body>(std::move(entries)))
    { }

    // This list with the entry at `from` moved to `index` (its index after the move); the entries
    // between shift by one. The entries stay where they are, shared with this list: only the
    // order is new.
    SharedList withMove(std::size_t from, std::size_t index) const
    {
        if (from < size() && from == index) {
            return *this;
        }
        return moved(from, index, std::nullopt);
    }

    // The same move with the moved entry replaced by `entry` (a moved entry that takes a new
    // order key with it): only that one entry is new, the others stay shared.
    SharedList withMove(std::size_t from, std::size_t index, T entry) const
    {
        return moved(from, index, std::move(entry));
    }

    const T& operator[](std::size_t index) const { return (*m_body)[index]; }

    const std::vector<T>& get() const { return m_body ? m_body->laidOut() : emptyList(); }
    operator const std::vector<T>&() const { return get(); } // NOLINT(google-explicit-constructor)

    const_iterator begin() const { return const_iterator(m_body.get(), 0); }
    const_iterator end() const { return const_iterator(m_body.get(), size()); }
    std::size_t size() const { return m_body ? m_body->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& at(std::size_t index) const
    {
        if (index >= size()) {
            throw std::out_of_range("index outside the list");
        }
        return (*this)[index];
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size() - 1]; }

    // Whether both hold the very same entries in the same order (two empty lists always do).
    bool isSameAs(const SharedList& other) const { return m_body == other.m_body; }

    friend bool operator==(const SharedList& a, const SharedList& b)
    {
        return a.isSameAs(b) || std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const SharedList& a, const std::vector<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // A list's storage: its own entries, or the entries of a `base` list read in `order`. A
    // position past the base's entries reads this body's own `entries` instead: the replaced
    // entries of moves that changed what they moved.
    struct Body {
        explicit Body(std::vector<T> own)
            : entries(std::move(own))
        { }
        Body(std::shared_ptr<const Body> shown, std::vector<std::uint32_t> positions, std::vector<T> replaced)
            : entries(std::move(replaced))
            , base(std::move(shown))
            , order(std::move(positions))
        { }

        std::size_t size() const { return base ? order.size() : entries.size(); }
        const T& operator[](std::size_t index) const
        {
            if (!base) {
                return entries[index];
            }
            const std::size_t at = order[index];
            return at < base->entries.size() ? base->entries[at] : entries[at - base->entries.size()];
        }
        const std::vector<T>& laidOut() const
        {
            if (!base) {
                return entries;
            }
            std::call_once(layout, [this] {
                layoutEntries.reserve(order.size());
                for (std::size_t index = 0; index < order.size(); ++index) {
                    layoutEntries.push_back((*this)[index]);
                }
            });
            return layoutEntries;
        }

        std::vector<T> entries;
        std::shared_ptr<const Body> base;
        std::vector<std::uint32_t> order;
        mutable std::once_flag layout;
        mutable std::vector<T> layoutEntries;
    };

    SharedList moved(std::size_t from, std::size_t index, std::optional<T> entry) const
    {
        const std::size_t count = size();
        if (from >= count || index >= count) {
            throw std::out_of_range("move outside the list");
        }
        const std::shared_ptr<const Body>& root = m_body->base ? m_body->base : m_body;
        std::vector<T> replaced = m_body->base ? m_body->entries : std::vector<T> {};
        if (root->entries.size() + replaced.size() >= std::numeric_limits<std::uint32_t>::max()) {
            std::vector<T> copy(begin(), end());
            if (entry) {
                copy[from] = std::move(*entry);
            }
            moveWithin(copy, from, index);
            return SharedList(std::move(copy));
        }
        std::vector<std::uint32_t> order;
        if (m_body->base) {
            order = m_body->order;
        } else {
            order.resize(count);
            std::iota(order.begin(), order.end(), std::uint32_t {0});
        }
        if (entry) {
            // An entry replaced before is replaced again in place, so repeated moves of one entry
            // keep one copy of it.
            const std::size_t at = order[from];
            if (at >= root->entries.size()) {
                replaced[at - root->entries.size()] = std::move(*entry);
            } else {
                order[from] = static_cast<std::uint32_t>(root->entries.size() + replaced.size());
                replaced.push_back(std::move(*entry));
            }
        }
        moveWithin(order, from, index);
        SharedList result;
        result.m_body = std::make_shared<const Body>(root, std::move(order), std::move(replaced));
        return result;
    }

    static const std::vector<T>& emptyList()
    {
        static const std::vector<T> none;
        return none;
    }

    std::shared_ptr<const Body> m_body;
};

} // namespace quenzit
