#pragma once

#include <cstddef>
#include <deque>
#include <stdexcept>
#include <vector>

namespace quenzit {

// A list that keeps at most maxLength items, dropping the oldest (at the front) first; a
// maxLength of 0 keeps everything. It holds the in-memory log lines, connection records and
// traffic samples. A state holder that adds to one copies it first and publishes the copy.
template <typename T> class FixedList {
public:
    explicit FixedList(int maxLength, std::vector<T> items = {})
        : maxLength_(maxLength)
    {
        if (maxLength < 0)
            throw std::invalid_argument("FixedList maxLength must not be negative");
        items_.assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        trim();
    }

    void add(T item)
    {
        items_.push_back(std::move(item));
        trim();
    }

    void clear() { items_.clear(); }

    // An independent copy with the same maxLength.
    FixedList copyWith() const { return *this; }

    // A snapshot of the items, oldest first; later changes do not reach it.
    std::vector<T> list() const { return std::vector<T>(items_.begin(), items_.end()); }

    const T& operator[](std::size_t index) const { return items_.at(index); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    int maxLength() const { return maxLength_; }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    friend bool operator==(const FixedList&, const FixedList&) = default;

private:
    void trim()
    {
        if (maxLength_ <= 0)
            return;
        while (items_.size() > static_cast<std::size_t>(maxLength_))
            items_.pop_front();
    }

    int maxLength_;
    std::deque<T> items_;
};

} // namespace quenzit
