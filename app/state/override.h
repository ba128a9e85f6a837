#pragma once

#include <functional>
#include <memory>

namespace quenzit {

// Replaces how a holder starts: a seed given to the container at creation, or a value supplied
// by a nested scope. The holder's own build (or function) is then not used.
class Override {
public:
    Override(const void* origin, std::function<bool(const void* key)> matchesKey,
        std::shared_ptr<const void> start)
        : m_origin(origin)
        , m_matchesKey(std::move(matchesKey))
        , m_start(std::move(start))
    { }

    const void* origin() const { return m_origin; }
    bool matches(const void* key) const { return !m_matchesKey || (key && m_matchesKey(key)); }
    // Type-erased std::function<State()>; the holder that made it knows State. Null for a
    // holder that only lives in a scope and builds as usual.
    const void* start() const { return m_start.get(); }

private:
    const void* m_origin;
    std::function<bool(const void*)> m_matchesKey;
    std::shared_ptr<const void> m_start;
};

} // namespace quenzit
