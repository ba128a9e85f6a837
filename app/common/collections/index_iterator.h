#pragma once

#include <compare>
#include <cstddef>
#include <iterator>

namespace quenzit {

// A random-access iterator over a list read by index (`list[i]`), for lists whose entries are not
// laid out in one array (held in chunks, or read through an order of their own). It keeps the list
// and a position, so std algorithms and ranges work on such a list as on a vector.
template <class List, class T> class IndexIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    IndexIterator() = default;
    IndexIterator(const List* list, std::size_t index)
        : m_list(list)
        , m_index(index)
    { }

    reference operator*() const { return (*m_list)[m_index]; }
    pointer operator->() const { return &(*m_list)[m_index]; }
    reference operator[](difference_type n) const { return *(*this + n); }

    IndexIterator& operator++()
    {
        ++m_index;
        return *this;
    }
    IndexIterator operator++(int)
    {
        IndexIterator before = *this;
        ++m_index;
        return before;
    }
    IndexIterator& operator--()
    {
        --m_index;
        return *this;
    }
    IndexIterator operator--(int)
    {
        IndexIterator before = *this;
        --m_index;
        return before;
    }
    IndexIterator& operator+=(difference_type n)
    {
        m_index = static_cast<std::size_t>(static_cast<difference_type>(m_index) + n);
        return *this;
    }
    IndexIterator& operator-=(difference_type n) { return *this += -n; }
    friend IndexIterator operator+(IndexIterator it, difference_type n) { return it += n; }
    friend IndexIterator operator+(difference_type n, IndexIterator it) { return it += n; }
    friend IndexIterator operator-(IndexIterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const IndexIterator& a, const IndexIterator& b)
    {
        return static_cast<difference_type>(a.m_index) - static_cast<difference_type>(b.m_index);
    }
    friend bool operator==(const IndexIterator& a, const IndexIterator& b) { return a.m_index == b.m_index; }
    friend std::strong_ordering operator<=>(const IndexIterator& a, const IndexIterator& b)
    {
        return a.m_index <=> b.m_index;
    }

private:
    const List* m_list = nullptr;
    std::size_t m_index = 0;
};

} // namespace quenzit
