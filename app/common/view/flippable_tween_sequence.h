#pragma once

#include <optional>
#include <vector>

namespace quenzit {

// A sequence of weighted tweens of a number: item i covers a share of 0..1 equal to its weight
// over the sum of weights and runs from `begin` to `end` across it. Its flipped form keeps the
// tweens in order with the weights reversed, which plays the same steps in reverse timing when
// an animation runs backwards. The flipped form is made on first request and kept.
class FlippableTweenSequence {
public:
    struct Item {
        double begin = 0;
        double end = 0;
        double weight = 1;
    };

    explicit FlippableTweenSequence(std::vector<Item> items);

    // The value at t (clamped to 0..1). An empty sequence or one without weight gives 0.
    double transform(double t) const;
    const FlippableTweenSequence& flipped() const;
    const std::vector<Item>& items() const { return items_; }

private:
    std::vector<Item> items_;
    double total_ = 0;
    mutable std::vector<FlippableTweenSequence> flipped_;
};

// The three sequences of the open-container fade: the closed row stays opaque; the page is
// invisible for the first 20 %, fades in over the next 20 % and stays opaque; the colour (a
// mix from the closed colour, 0, to the open colour, 1) follows the page's timing.
FlippableTweenSequence openContainerClosedOpacity();
FlippableTweenSequence openContainerOpenOpacity();
FlippableTweenSequence openContainerColorMix();

} // namespace quenzit
