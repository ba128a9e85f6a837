#pragma once

#include "common/time/timer_source.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quenzit {

// Selection, press state and gestures of the segmented tab bar, over the segments' positions in
// the caller's order (0 = first entry; the view maps them to its values). The bar never changes
// its value itself: it asks through `onValueChanged` and follows `setSelectedValue`.
//
// Pointers arrive raw (down, move, up, cancel) and are sorted here the way the bar's three
// recognizers share them: a tap wins at pointer-up unless the pointer strayed beyond the tap slop;
// a horizontal move beyond the drag slop makes a drag; a press held 500 ms without moving hands
// the whole gesture to the drag (no tap-up follows). Pointer-down is ignored during a thumb drag,
// and a second pointer while a gesture is tracked goes nowhere.
class TabBarInteraction {
public:
    static constexpr std::chrono::milliseconds kLongPress {500};
    static constexpr double kTouchSlop = 18;
    static constexpr double kMouseDragSlop = 1;

    struct Callbacks {
        std::function<void(int value)> onValueChanged;
        // `pressed` or `highlighted` changed: the bar is rebuilt.
        std::function<void()> onRebuild;
        // The highlight moved by a gesture or by the parent: the slide runs from 0, tween emptied.
        std::function<void()> onThumbSlide;
        // The thumb's scale runs towards 1 (expanding) or 0.95.
        std::function<void(bool expanding)> onThumbScale;
    };

    TabBarInteraction(int segmentCount, std::optional<int> selectedValue, Callbacks callbacks,
        TimerSource& timers = qtTimerSource());
    ~TabBarInteraction();

    // Where the row is: the visual index under an x position, and the bar's outer box.
    void setClosestSegmentIndex(std::function<int(double x)> closest) { closest_ = std::move(closest); }
    void setBoxSize(QSizeF size) { boxSize_ = size; }
    void setRightToLeft(bool rtl) { rtl_ = rtl; }
    void setSegmentCount(int count);
    void setDisabled(std::vector<bool> disabled) { disabled_ = std::move(disabled); }
    // Following the parent: ignored during a thumb drag and when already highlighted.
    void setSelectedValue(std::optional<int> value);

    // Raw pointer input, positions relative to the row. `precise` is a mouse (small drag slop).
    void pointerDown(int pointerId, QPointF position, bool precise = false);
    void pointerMove(int pointerId, QPointF position);
    void pointerUp(int pointerId, QPointF position);
    void pointerCancel(int pointerId);
    // An accessibility tap on a segment: reports it unless disabled, even when selected.
    void accessibilityTap(int value);

    // The recognizers' handlers, public for the view's own routing and for tests.
    void onDown(QPointF position);
    void onUpdate(QPointF position);
    void onEnd();
    void onCancel();
    void onTapUp(QPointF position);
    void onPressedChangedByGesture(std::optional<int> value);
    void onHighlightChangedByGesture(std::optional<int> value);
    std::optional<int> segmentForXPosition(double x) const;
    bool hasDraggedTooFar(QPointF position) const;

    bool isThumbDragging() const
    {
        return startedOnSelectedSegment_.value_or(false) && !startedOnDisabledSegment_;
    }
    std::optional<int> selectedValue() const { return selected_; }
    std::optional<int> highlighted() const { return highlighted_; }
    std::optional<int> pressed() const { return pressed_; }
    std::optional<bool> startedOnSelectedSegment() const { return startedOnSelectedSegment_; }
    bool isDisabled(std::optional<int> value) const;
    bool isTracking() const { return tracked_.has_value(); }
    int segmentCount() const { return count_; }

private:
    struct Tracked {
        int pointerId = 0;
        QPointF down;
        double dragSlop = kTouchSlop;
        bool tapAlive = true;
        bool dragAccepted = false;
    };

    void playThumbScaleAnimation(bool expanding);
    void report();
    void acceptDrag();

    int count_ = 1;
    std::optional<int> selected_;
    Callbacks callbacks_;
    TimerSource& timers_;
    std::function<int(double)> closest_;
    QSizeF boxSize_;
    bool rtl_ = false;
    std::vector<bool> disabled_;

    std::optional<bool> startedOnSelectedSegment_;
    bool startedOnDisabledSegment_ = false;
    std::optional<int> highlighted_;
    std::optional<int> pressed_;

    std::optional<Tracked> tracked_;
    std::unique_ptr<Timer> longPress_;
};

} // namespace quenzit
