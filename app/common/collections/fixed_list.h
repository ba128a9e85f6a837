#pragma once

#include "common/collections/index_iterator.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace quenzit {

// A list that keeps at most maxLength items, dropping the oldest (at the front) first; a
// maxLength of 0 keeps everything. It holds the in-memory log lines, connection records and
// traffic samples. A state holder that adds to one copies it first and publishes the copy.
//
// Items live in fixed-size chunks that copies share: a full chunk never changes again, and the
// last one is copied before it is written to. So a copy costs a few pointers and an append at
// most one chunk, while a thousand-entry list is copied on every new log line.
template <typename T> class FixedList {
    static constexpr std::size_t kChunkSize = 32;
    using Chunk = std::vector<T>;

public:
    using const_iterator = IndexIterator<FixedList, T>;

    explicit FixedList(int maxLength, std::vector<T> items = {})
        : maxLength_(maxLength)
    {
        if (maxLength < 0)
            throw std::invalid_argument("FixedList maxLength must not be negative");
        for (T& item : items)
            add(std::move(item));
    }

    void add(T item)
    {
        if (chunks_.empty() || chunks_.back()->size() == kChunkSize) {
            auto chunk = std::make_shared<Chunk>();
            chunk->reserve(kChunkSize);
            chunk->push_back(std::move(item));
            chunks_.push_back(std::move(chunk));
        } else {
            // Other copies may share the last chunk: write to a copy of it.
            auto chunk = std::make_shared<Chunk>();
            chunk->reserve(kChunkSize);
            chunk->insert(chunk->end(), chunks_.back()->begin(), chunks_.back()->end());
            chunk->push_back(std::move(item));
            chunks_.back() = std::move(chunk);
        }
        ++size_;
        trim();
    }

    void clear()
    {
        chunks_.clear();
        offset_ = 0;
        size_ = 0;
    }

    // An independent copy with the same maxLength.
    FixedList copyWith() const { return *this; }

    // A snapshot of the items, oldest first; later changes do not reach it.
    std::vector<T> list() const { return std::vector<T>(begin(), end()); }

    const T& operator[](std::size_t index) const
    {
        if (index >= size_)
            throw std::out_of_range("FixedList index out of range");
        return at(index);
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    int maxLength() const { return maxLength_; }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

    friend bool operator==(const FixedList& a, const FixedList& b)
    {
        return a.maxLength_ == b.maxLength_ && a.size_ == b.size_
            && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    // Every chunk but the last is full, so a position maps to its chunk by division.
    const T& at(std::size_t index) const
    {
        const std::size_t position = offset_ + index;
        return (*chunks_[position / kChunkSize])[position % kChunkSize];
    }

    void trim()
    {
        if (maxLength_ <= 0)
            return;
        while (size_ > static_cast<std::size_t>(maxLength_)) {
            ++offset_;
            --size_;
            if (offset_ == kChunkSize) {
                chunks_.erase(chunks_.begin());
                offset_ = 0;
            }
        }
    }

    int maxLength_;
    std::vector<std::shared_ptr<const Chunk>> chunks_;
    std::size_t offset_ = 0; // items of the first chunk already dropped
    std::size_t size_ = 0;
};

} // namespace quenzit
