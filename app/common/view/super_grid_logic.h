#pragma once

#include "common/time/debouncer.h"
#include "common/time/timer_source.h"
#include "common/view/spring_simulation.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace quenzit {

// The editing form of a card grid: drags reorder the cards (the dragged card takes the hovered
// card's place and the cards between shift one place, never a swap), badges delete them and the
// owner appends. Cards keep their layout places until a change is committed; until then they are
// only shifted on screen by their displacements. Items carry stable ids, so a deletion always
// removes the card whose badge was pressed, even when deletions overlap.
class SuperGridLogic {
public:
    using Id = std::uint64_t;
    struct Item {
        Id id = 0;
        int crossAxisCellCount = 1;
        friend bool operator==(const Item&, const Item&) = default;
    };
    // Laid-out sizes and places of the cells (relative to the grid, by item index), the grid's
    // size and its global top-left.
    struct Measure {
        std::vector<QSizeF> sizes;
        std::vector<QPointF> offsets;
        QSizeF gridSize;
        QPointF gridOrigin;
    };

    static constexpr std::chrono::milliseconds kHoverDelay {300};
    static constexpr double kTransformSeconds = 0.3;
    static constexpr double kAutoScrollVelocityScalar = 40;

    SuperGridLogic(std::vector<Item> items, std::function<void()> onUpdate,
        Debouncer& debouncer = quenzit::debouncer(), TimerSource& timers = qtTimerSource());

    void setSpacing(double mainAxisSpacing, double crossAxisSpacing);
    void setMeasurer(std::function<Measure()> measurer) { measurer_ = std::move(measurer); }

    const std::vector<Item>& items() const { return items_; }
    const std::vector<Item>& children() const { return children_; }
    void handleAdd(Item item);

    // The tentative order (ids by position) and the grid-layer rebuild that resets it.
    std::vector<Id> order() const { return order_; }
    void reset();

    void handleDragStarted(Id id);
    // The pointer moved by `delta`: the drag rectangle follows the vertical part only.
    void handleDragUpdate(QPointF delta);
    // A dragged card entered the drop target of `id`: handled 300 ms later unless a newer entry
    // or the drop comes first.
    void dropTargetEntered(Id id);
    void handleWill(Id hovered);
    // Dropped, wherever the pointer is: commits the tentative order for the owner at once and flies
    // the card (whose global top-left is `releaseTopLeft`) into its slot.
    void handleDragEnd(QPointF releaseTopLeft);
    // The badge's animation has ended: the others slide into place, then the card goes.
    void handleDelete(Id id);

    // Moves the displacement clock and the flight on; true while either still runs.
    bool advance(double seconds);

    QPointF displacement(Id id) const;
    std::optional<Id> dragId() const;
    int dragIndex() const { return dragIndex_; }
    int targetPosition() const { return targetPosition_; }
    QSizeF draggedSize() const { return draggedSize_; }
    QRectF dragRect() const { return dragRect_; }
    QPointF dropEnd() const { return dropEnd_; }
    bool isFlying() const { return flying_; }
    QPointF flightPoint() const;
    bool isTransforming() const { return transformRunning_; }
    bool isAnimating() const { return transformRunning_ || flying_; }
    // `isTransformCompleter`: runs `done` once the last flight has ended, on a later turn when
    // none is running.
    void whenTransformed(std::function<void()> done);

private:
    int indexOf(Id id) const;
    void measure();
    void setItems(std::vector<Item> items);
    void transform(std::function<void()> onEnd = {});
    void finishTransform();
    void finishFlight();

    std::vector<Item> items_;
    std::vector<Item> children_;
    std::function<void()> onUpdate_;
    Debouncer& debouncer_;
    TimerSource& timers_;
    std::function<Measure()> measurer_;
    double mainAxisSpacing_ = 0;
    double crossAxisSpacing_ = 0;

    std::vector<Id> order_;
    Measure measured_;
    int dragIndex_ = -1;
    int targetPosition_ = -1;
    QSizeF draggedSize_;
    QRectF dragRect_;
    QPointF dropEnd_;

    struct Shift {
        QPointF from;
        QPointF to;
    };
    std::map<Id, QPointF> targets_;
    std::map<Id, Shift> shifts_;
    double transformElapsed_ = 0;
    bool transformRunning_ = false;
    std::vector<std::function<void()>> transformEnds_;
    std::set<Id> pendingDeletes_;

    bool flying_ = false;
    QPointF flightStart_;
    QPointF flightEnd_;
    SpringRun flight_ {flightSpring(), flightTolerance(), false};
    std::vector<Item> committed_;
    std::vector<std::function<void()>> flightWaiters_;
};

// One step of the edge auto-scroller: when the dragged rectangle sticks out of the viewport
// (both global, vertical extents) and the view can still scroll that way, the offset to scroll to,
// at most 20 further; empty when no scroll is due. Each step takes 1000 / 40 ms.
std::optional<double> edgeAutoScrollStep(double dragTop, double dragBottom, double viewportTop,
    double viewportBottom, double pixels, double minPixels, double maxPixels);

} // namespace quenzit
