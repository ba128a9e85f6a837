/*
 * Turns the pointer events of one gesture at a time into a pressed segment, a highlighted segment
 * and a reported value. A gesture begins as both a possible tap and a possible drag; moving
 * sideways or holding still decides for the drag, and the release then goes to onEnd() or, for a
 * tap, to onTapUp(). Press and highlight are this object's own state, whereas a new value is only
 * reported: selected_ changes when the owner calls setSelectedValue().
 */
#include "common/view/tab_bar_interaction.h"

#include "common/view/segmented_control_layout.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

TabBarInteraction::TabBarInteraction(
    int segmentCount, std::optional<int> selectedValue, Callbacks callbacks, TimerSource& timers)
    : count_(std::max(1, segmentCount))
    , selected_(selectedValue)
    , callbacks_(std::move(callbacks))
    , timers_(timers)
    , highlighted_(selectedValue)
{ }

TabBarInteraction::~TabBarInteraction() = default;

void TabBarInteraction::setSegmentCount(int count)
{
    // Kept at 1 or more so that count_ - 1 is a valid upper bound for std::clamp in
    // segmentForXPosition().
    count_ = std::max(1, count);
}

bool TabBarInteraction::isDisabled(std::optional<int> value) const
{
    // There may be fewer flags than segments: a value outside them counts as enabled.
    return value && *value >= 0 && static_cast<std::size_t>(*value) < disabled_.size()
        && disabled_[static_cast<std::size_t>(*value)];
}

void TabBarInteraction::setSelectedValue(std::optional<int> value)
{
    // Taken even during a thumb drag, so that report() compares with the owner's latest value; the
    // highlight itself is left to the drag.
    selected_ = value;
    if (isThumbDragging() || highlighted_ == value)
        return;
    highlighted_ = value;
    if (callbacks_.onThumbSlide)
        callbacks_.onThumbSlide();
    if (callbacks_.onRebuild)
        callbacks_.onRebuild();
}

void TabBarInteraction::pointerDown(int pointerId, QPointF position, bool precise)
{
    // Routing: nothing reaches the recognizers during a thumb drag; one gesture at a time.
    if (isThumbDragging() || tracked_)
        return;
    tracked_ = Tracked {pointerId, position, precise ? kMouseDragSlop : kTouchSlop};
    onDown(position);
    longPress_ = timers_.startSingleShot(kLongPress, [this] {
        // Held without moving: the team hands the gesture to the drag; no tap-up will follow.
        if (tracked_ && tracked_->tapAlive && !tracked_->dragAccepted)
            acceptDrag();
    });
}

void TabBarInteraction::acceptDrag()
{
    tracked_->dragAccepted = true;
    tracked_->tapAlive = false;
    longPress_.reset();
}

void TabBarInteraction::pointerMove(int pointerId, QPointF position)
{
    if (!tracked_ || tracked_->pointerId != pointerId)
        return;
    if (!tracked_->dragAccepted) {
        const QPointF delta = position - tracked_->down;
        if (std::abs(delta.x()) > tracked_->dragSlop) {
            acceptDrag();
        } else if (std::hypot(delta.x(), delta.y()) > kTouchSlop) {
            // Too far for a tap or a long press; only a later horizontal move can still make a drag.
            tracked_->tapAlive = false;
            longPress_.reset();
        }
    }
    // Tested again and not in an else, so the move that starts the drag also updates it.
    if (tracked_->dragAccepted)
        onUpdate(position);
}

void TabBarInteraction::pointerUp(int pointerId, QPointF position)
{
    if (!tracked_ || tracked_->pointerId != pointerId)
        return;
    // Copied and cleared before the callbacks, which thus find no tracked pointer.
    const Tracked gesture = *tracked_;
    tracked_.reset();
    longPress_.reset();
    if (gesture.dragAccepted) {
        onEnd();
        return;
    }
    // The tap wins the gesture first; the drag, which never started, is then cancelled.
    if (gesture.tapAlive)
        onTapUp(position);
    onCancel();
}

void TabBarInteraction::pointerCancel(int pointerId)
{
    if (!tracked_ || tracked_->pointerId != pointerId)
        return;
    tracked_.reset();
    longPress_.reset();
    // A pointer taken away (by the window or another handler) never reports a value.
    onCancel();
}

void TabBarInteraction::accessibilityTap(int value)
{
    // Unlike a tap, this reports even the value already selected.
    if (value < 0 || value >= count_ || isDisabled(value))
        return;
    if (callbacks_.onValueChanged)
        callbacks_.onValueChanged(value);
}

void TabBarInteraction::onDown(QPointF position)
{
    const std::optional<int> value = segmentForXPosition(position.x());
    startedOnSelectedSegment_ = value == highlighted_;
    startedOnDisabledSegment_ = isDisabled(value);
    if (startedOnDisabledSegment_)
        return;
    onPressedChangedByGesture(value);
    if (isThumbDragging())
        playThumbScaleAnimation(false);
}

void TabBarInteraction::onUpdate(QPointF position)
{
    if (startedOnDisabledSegment_)
        return;
    const std::optional<int> value = segmentForXPosition(position.x());
    // Over a disabled segment the last enabled one stays: dragging the thumb from 0 across a
    // disabled 1 to 2 moves the highlight straight from 0 to 2.
    if (isDisabled(value))
        return;
    if (isThumbDragging()) {
        onPressedChangedByGesture(value);
        onHighlightChangedByGesture(value);
        return;
    }
    // Without the thumb only the press follows the pointer; it is dropped when the pointer strays
    // too far and comes back on return.
    onPressedChangedByGesture(hasDraggedTooFar(position) ? std::nullopt : value);
}

void TabBarInteraction::onEnd()
{
    const std::optional<int> pressed = pressed_;
    if (isThumbDragging()) {
        playThumbScaleAnimation(true);
        report();
    } else if (pressed) {
        // Outside a thumb drag the highlight moves only now, and must do so before report(), which
        // reads it.
        onHighlightChangedByGesture(pressed);
        report();
    }
    onPressedChangedByGesture(std::nullopt);
    startedOnSelectedSegment_.reset();
}

void TabBarInteraction::onCancel()
{
    if (isThumbDragging())
        playThumbScaleAnimation(true);
    onPressedChangedByGesture(std::nullopt);
    startedOnSelectedSegment_.reset();
}

void TabBarInteraction::onTapUp(QPointF position)
{
    if (isThumbDragging())
        return;
    const std::optional<int> value = segmentForXPosition(position.x());
    onPressedChangedByGesture(std::nullopt);
    // A tap leaves highlighted_ alone; it follows when setSelectedValue() brings the new value.
    if (value == selected_)
        return;
    if (value && !isDisabled(value) && callbacks_.onValueChanged)
        callbacks_.onValueChanged(*value);
}

void TabBarInteraction::onPressedChangedByGesture(std::optional<int> value)
{
    if (value == pressed_)
        return;
    pressed_ = value;
    if (callbacks_.onRebuild)
        callbacks_.onRebuild();
}

void TabBarInteraction::onHighlightChangedByGesture(std::optional<int> value)
{
    if (value == highlighted_)
        return;
    highlighted_ = value;
    if (callbacks_.onRebuild)
        callbacks_.onRebuild();
    if (callbacks_.onThumbSlide)
        callbacks_.onThumbSlide();
}

std::optional<int> TabBarInteraction::segmentForXPosition(double x) const
{
    if (!closest_)
        return std::nullopt;
    // With 4 segments a result of 6 is clamped to 3; right to left that becomes 0, as the indexes
    // then count from the other side.
    const int k = std::clamp(closest_(x), 0, count_ - 1);
    return rtl_ ? count_ - 1 - k : k;
}

bool TabBarInteraction::hasDraggedTooFar(QPointF position) const
{
    return segmented::hasDraggedTooFar(boxSize_, position);
}

void TabBarInteraction::playThumbScaleAnimation(bool expanding)
{
    if (callbacks_.onThumbScale)
        callbacks_.onThumbScale(expanding);
}

void TabBarInteraction::report()
{
    // A drag that ends on the selected segment reports nothing.
    if (highlighted_ != selected_ && highlighted_ && callbacks_.onValueChanged)
        callbacks_.onValueChanged(*highlighted_);
}

} // namespace quenzit
