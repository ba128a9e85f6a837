#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

namespace quenzit {

// A least-recently-used cache bounded by the bytes its values hold rather than by their count.
// An entry larger than the whole budget is not kept at all.
template <class Key, class Value, class Hash = std::hash<Key>> class ByteLruCache {
public:
    explicit ByteLruCache(std::size_t budgetBytes)
        : budget_(budgetBytes)
    { }

    // The value, marked as used now.
    std::optional<Value> get(const Key& key)
    {
        const auto found = map_.find(key);
        if (found == map_.end())
            return std::nullopt;
        order_.splice(order_.begin(), order_, found->second);
        return found->second->value;
    }

    void put(const Key& key, Value value, std::size_t bytes)
    {
        if (const auto found = map_.find(key); found != map_.end()) {
            used_ -= found->second->bytes;
            order_.erase(found->second);
            map_.erase(found);
        }
        if (bytes > budget_)
            return;
        order_.push_front(Item {key, std::move(value), bytes});
        map_[key] = order_.begin();
        used_ += bytes;
        while (used_ > budget_) {
            used_ -= order_.back().bytes;
            map_.erase(order_.back().key);
            order_.pop_back();
        }
    }

    std::size_t usedBytes() const { return used_; }
    std::size_t budgetBytes() const { return budget_; }
    std::size_t size() const { return map_.size(); }

private:
    struct Item {
        Key key;
        Value value;
        std::size_t bytes;
    };
    std::size_t budget_;
    std::size_t used_ = 0;
    std::list<Item> order_;
    std::unordered_map<Key, typename std::list<Item>::iterator, Hash> map_;
};

} // namespace quenzit
