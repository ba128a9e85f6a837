#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace quenzit {

// A listener's hold on a holder. Closing it (or letting it go) removes the listener; an
// auto-dispose holder left without listeners is then dropped. Safe to close after the holder or
// the container is gone.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<void> life, std::function<void()> close)
        : m_life(std::move(life))
        , m_close(std::move(close))
    { }
    Subscription(Subscription&& other) noexcept
        : m_life(std::move(other.m_life))
        , m_close(std::exchange(other.m_close, {}))
    { }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            close();
            m_life = std::move(other.m_life);
            m_close = std::exchange(other.m_close, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { close(); }

    bool active() const { return m_close && !m_life.expired(); }

    void close()
    {
        auto close = std::exchange(m_close, {});
        if (close && !m_life.expired()) {
            close();
        }
    }

private:
    std::weak_ptr<void> m_life;
    std::function<void()> m_close;
};

} // namespace quenzit
