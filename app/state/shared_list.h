#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace quenzit {

// A read-only list that many hold at once: copying it copies a handle, never the entries, so a
// holder can hand a long list to every listener and keep the one it replaced for a rollback at no
// cost. Nothing changes the entries in place; a writer builds the next list and publishes it.
// Two lists are equal when they are the same list or carry equal entries, so a list stored again
// with the same content is no change. Reads as a const std::vector wherever one is asked for.
template <class T> class SharedList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;
    using size_type = std::size_t;

    SharedList() = default;
    SharedList(std::vector<T> entries) // NOLINT(google-explicit-constructor): publishing a built list
        : m_entries(entries.empty() ? nullptr : std::make_shared<const std::vector<T>>(std::move(entries)))
    { }

    const std::vector<T>& get() const { return m_entries ? *m_entries : emptyList(); }
    operator const std::vector<T>&() const { return get(); } // NOLINT(google-explicit-constructor)

    const_iterator begin() const { return get().begin(); }
    const_iterator end() const { return get().end(); }
    std::size_t size() const { return m_entries ? m_entries->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](std::size_t index) const { return get()[index]; }
    const T& at(std::size_t index) const { return get().at(index); }
    const T& front() const { return get().front(); }
    const T& back() const { return get().back(); }

    // Whether both hold the very same entries (two empty lists always do).
    bool isSameAs(const SharedList& other) const { return m_entries == other.m_entries; }

    friend bool operator==(const SharedList& a, const SharedList& b)
    {
        return a.isSameAs(b) || a.get() == b.get();
    }
    friend bool operator==(const SharedList& a, const std::vector<T>& b) { return a.get() == b; }

private:
    static const std::vector<T>& emptyList()
    {
        static const std::vector<T> none;
        return none;
    }

    std::shared_ptr<const std::vector<T>> m_entries;
};

} // namespace quenzit
