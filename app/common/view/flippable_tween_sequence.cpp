/*
 * Maps a progress value to a number through weighted steps, and builds the step lists for the
 * open-container fade. The constructor sums the weights once, and transform measures each item's
 * share against that sum. Negative weights count as zero in both places.
 */
#include "common/view/flippable_tween_sequence.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenzit {

FlippableTweenSequence::FlippableTweenSequence(std::vector<Item> items)
    : items_(std::move(items))
{
    for (const Item& item : items_)
        total_ += std::max(0.0, item.weight);
}

double FlippableTweenSequence::transform(double t) const
{
    if (items_.empty() || !(total_ > 0))
        return 0;
    if (!std::isfinite(t))
        t = 0;
    t = std::clamp(t, 0.0, 1.0);
    double start = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const double share = std::max(0.0, item.weight) / total_;
        const double end = i + 1 == items_.size() ? 1.0 : start + share;
        // The last item owns t = 1; every other item owns [start, end).
        if (t < end || i + 1 == items_.size()) {
            // With the open opacity, t = 0.3 lies halfway through the second share (0.2 to 0.4)
            // and gives 0.5. A last item without weight gives its end value.
            const double local = share > 0 ? std::clamp((t - start) / share, 0.0, 1.0) : 1.0;
            return item.begin + (item.end - item.begin) * local;
        }
        start = end;
    }
    return items_.back().end;
}

const FlippableTweenSequence& FlippableTweenSequence::flipped() const
{
    if (flipped_.empty()) {
        std::vector<Item> items = items_;
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i].weight = items_[items.size() - 1 - i].weight;
        // Weights 0.2, 0.2, 0.6 become 0.6, 0.2, 0.2. The result lives in this object, so the
        // returned reference must not outlive it.
        flipped_.emplace_back(std::move(items));
    }
    return flipped_.front();
}

FlippableTweenSequence openContainerClosedOpacity()
{
    return FlippableTweenSequence({{1, 1, 1}});
}

FlippableTweenSequence openContainerOpenOpacity()
{
    return FlippableTweenSequence({{0, 0, 0.2}, {0, 1, 0.2}, {1, 1, 0.6}});
}

FlippableTweenSequence openContainerColorMix()
{
    return openContainerOpenOpacity();
}

} // namespace quenzit
