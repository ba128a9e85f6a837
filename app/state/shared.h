#pragma once

#include <memory>
#include <stdexcept>
#include <utility>

namespace quenzit {

// An immutable collection held by a state holder. Holders compare collections by identity, not
// by content: a change is published by building a new collection, and the same object never
// counts as changed. Deliberately without operator== so that records, which compare lists by
// value, cannot hold one by accident.
template <class C> class Shared {
public:
    Shared()
        : m_data(std::make_shared<const C>())
    { }
    explicit Shared(C value)
        : m_data(std::make_shared<const C>(std::move(value)))
    { }

    // Holds a collection that others already share, as that same object: a holder seeded from a
    // record's list starts from the record's very list.
    static Shared adopt(std::shared_ptr<const C> data)
    {
        if (!data) {
            throw std::invalid_argument("Shared cannot adopt a missing collection");
        }
        return Shared(std::move(data), Adopt {});
    }

    const C& get() const { return *m_data; }
    const C& operator*() const { return *m_data; }
    const C* operator->() const { return m_data.get(); }

    bool isSameAs(const Shared& other) const { return m_data == other.m_data; }

    // A new collection built from a copy of this one; the copy is changed, never the original.
    template <class F> Shared with(F&& change) const
    {
        C copy = *m_data;
        std::forward<F>(change)(copy);
        return Shared(std::move(copy));
    }

private:
    struct Adopt { };
    Shared(std::shared_ptr<const C> data, Adopt)
        : m_data(std::move(data))
    { }

    std::shared_ptr<const C> m_data;
};

} // namespace quenzit
