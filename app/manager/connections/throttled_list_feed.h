#pragma once

#include "common/time/throttler.h"
#include "manager/connections/connections_controller.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quenzit {

// The state of a page that follows a bounded list of the app (request records, log lines):
// the list is stored at once when the page opens; later changes are taken at most once per
// 300 ms window of the tag, reading the newest list when the window ends, and stored after the
// next frame unless they equal what is shown. Search text, keywords and the follow flag are the
// page's own. Destroying the feed is closing the page: a window still running then ends without
// effect.
template <class State, class Item, std::vector<Item> State::*Items> class ThrottledListFeed {
public:
    static constexpr std::chrono::milliseconds kWindow {300};
    using Reader = std::function<std::vector<Item>()>;

    ThrottledListFeed(Throttler& throttler, TimerTag tag, AfterFrame afterFrame, Reader read)
        : throttler_(throttler)
        , tag_(std::move(tag))
        , afterFrame_(std::move(afterFrame))
        , read_(std::move(read))
    {
        state_.*Items = read_();
    }
    ~ThrottledListFeed() { *alive_ = false; }
    ThrottledListFeed(const ThrottledListFeed&) = delete;
    ThrottledListFeed& operator=(const ThrottledListFeed&) = delete;

    const State& state() const { return state_; }
    void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

    void onSearch(std::string query)
    {
        State next = state_;
        next.query = std::move(query);
        setState(std::move(next));
    }
    void onKeywordsUpdate(std::vector<std::string> keywords)
    {
        State next = state_;
        next.keywords = std::move(keywords);
        setState(std::move(next));
    }
    void setAutoScrollToEnd(bool on)
    {
        State next = state_;
        next.autoScrollToEnd = on;
        setState(std::move(next));
    }

    // The followed list changed.
    void sourceChanged()
    {
        std::weak_ptr<bool> alive = alive_;
        throttler_.call(
            tag_,
            [this, alive] {
                if (alive.expired())
                    return;
                if (read_() == state_.*Items)
                    return;
                afterFrame_([this, alive] {
                    if (alive.expired())
                        return;
                    State next = state_;
                    next.*Items = read_();
                    setState(std::move(next));
                });
            },
            kWindow, false);
    }

private:
    void setState(State next)
    {
        if (next == state_)
            return;
        state_ = std::move(next);
        if (onChanged_)
            onChanged_();
    }

    Throttler& throttler_;
    TimerTag tag_;
    AfterFrame afterFrame_;
    Reader read_;
    std::function<void()> onChanged_;
    State state_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace quenzit
