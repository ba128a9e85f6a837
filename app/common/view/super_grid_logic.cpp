/*
 * Edits a card grid on a tentative order of ids while the laid-out list stays as it is. A hover or
 * a deletion changes order_, then transform() packs the cards again along a skyline and gives each
 * a shift from its laid-out place. advance() drives that slide and the flight of a dropped card.
 * When the flight or a deletion's slide ends, the new list goes through setItems(), which clears
 * the tentative state and calls the owner back.
 */
#include "common/view/super_grid_logic.h"

#include "common/view/curves.h"
#include "enum/runtime_enums.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quenzit {

namespace {

// Slack of about one unit for rounded measurements: a gap of 199.5 still takes a card 200 wide.
constexpr double kTolerance = 1.0000000001;
constexpr double kOverDragMax = 20;

// One piece of the packed cards' lower edge. It starts where the piece before it ends (0 for the
// first), so the order must stay left to right.
struct SkylineSegment {
    double right = 0;
    double bottom = 0;
};

// Finds the highest place for a card of width w by trying each piece's bottom as its top. With W
// 300 and pieces {100, 50} and {300, 0}, a card 200 wide first gets (0, 50), then the better (100,
// 0). The y stays infinite when nothing fits, and for a width of 0 or less, which never enters the
// inner loop.
QPointF nextOffset(const std::vector<SkylineSegment>& skyline, double w, double W)
{
    QPointF best(0, std::numeric_limits<double>::infinity());
    for (const SkylineSegment& level : skyline) {
        const double L = level.bottom;
        if (L > best.y() || std::abs(best.y() - L) < kTolerance)
            continue;
        double start = 0;
        double free = 0;
        for (std::size_t i = 0; i < skyline.size() && free < w; ++i) {
            if (start + w - W >= kTolerance)
                break;
            if (skyline[i].bottom >= L + kTolerance) {
                start = skyline[i].right;
                free = 0;
            } else {
                free = skyline[i].right - start;
                if (free >= w - kTolerance)
                    best = QPointF(start, L);
            }
        }
    }
    return best;
}

// Sets the edge to c between x and b, where x is 0 or the right end of a piece, as nextOffset
// returns no other start. A card from 0 to 110 with c 60 turns {300, 0} into {110, 60} and {300,
// 0}.
void occupy(std::vector<SkylineSegment>& skyline, double x, double b, double c)
{
    auto firstAtLeast = [&skyline](double value) {
        const auto found = std::find_if(
            skyline.begin(), skyline.end(), [value](const SkylineSegment& s) { return s.right >= value; });
        return static_cast<std::size_t>(found - skyline.begin());
    };
    const std::size_t j = firstAtLeast(x);
    std::size_t k = firstAtLeast(b);
    if (k >= skyline.size())
        k = skyline.size() - 1;
    if (j != k && skyline[j].right != x)
        skyline[j].right = x;
    if (skyline[k].right == b)
        skyline[k] = {b, c};
    else
        skyline.insert(skyline.begin() + static_cast<std::ptrdiff_t>(k), SkylineSegment {b, c});
    if (k > j + 1)
        skyline.erase(skyline.begin() + static_cast<std::ptrdiff_t>(j + 1),
            skyline.begin() + static_cast<std::ptrdiff_t>(k));
}

} // namespace

// onUpdate already runs once in here, through setItems, before the owner can have set a measurer
// or spacing.
SuperGridLogic::SuperGridLogic(
    std::vector<Item> items, std::function<void()> onUpdate, Debouncer& debouncer, TimerSource& timers)
    : onUpdate_(std::move(onUpdate))
    , debouncer_(debouncer)
    , timers_(timers)
{
    setItems(std::move(items));
}

void SuperGridLogic::setSpacing(double mainAxisSpacing, double crossAxisSpacing)
{
    mainAxisSpacing_ = mainAxisSpacing;
    crossAxisSpacing_ = crossAxisSpacing;
}

void SuperGridLogic::setItems(std::vector<Item> items)
{
    items_ = std::move(items);
    children_ = items_;
    // The grid layer is rebuilt with the new list.
    reset();
    if (onUpdate_)
        onUpdate_();
}

void SuperGridLogic::handleAdd(Item item)
{
    std::vector<Item> next = items_;
    next.push_back(item);
    setItems(std::move(next));
}

// Leaves a running slide, its end callbacks and the pending deletions alone; only the clock goes
// back, so those callbacks come a full slide time later.
void SuperGridLogic::reset()
{
    order_.clear();
    for (const Item& item : items_)
        order_.push_back(item.id);
    transformElapsed_ = 0;
    measured_ = Measure {};
    measured_.sizes.assign(items_.size(), QSizeF());
    targets_.clear();
    shifts_.clear();
    dragIndex_ = -1;
    draggedSize_ = QSizeF();
    dropEnd_ = QPointF();
    dragRect_ = QRectF();
    targetPosition_ = -1;
}

int SuperGridLogic::indexOf(Id id) const
{
    const auto found
        = std::find_if(items_.begin(), items_.end(), [id](const Item& item) { return item.id == id; });
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void SuperGridLogic::measure()
{
    if (measurer_)
        measured_ = measurer_();
    // Other methods index both lists by item without a check, so each gets one entry per item
    // whatever the measurer returned.
    measured_.sizes.resize(items_.size());
    measured_.offsets.resize(items_.size());
}

std::optional<SuperGridLogic::Id> SuperGridLogic::dragId() const
{
    if (dragIndex_ < 0 || static_cast<std::size_t>(dragIndex_) >= items_.size())
        return std::nullopt;
    return items_[static_cast<std::size_t>(dragIndex_)].id;
}

void SuperGridLogic::handleDragStarted(Id id)
{
    const int index = indexOf(id);
    if (index < 0 || flying_)
        return;
    // Reset comes first because it empties measured_, which the lines below read.
    reset();
    measure();
    const auto i = static_cast<std::size_t>(index);
    dragIndex_ = index;
    draggedSize_ = measured_.sizes[i];
    targetPosition_ = index;
    dropEnd_ = measured_.offsets[i];
    dragRect_ = QRectF(measured_.offsets[i] + measured_.gridOrigin, measured_.sizes[i]);
}

void SuperGridLogic::handleDragUpdate(QPointF delta)
{
    if (dragIndex_ < 0)
        return;
    dragRect_.translate(0, delta.y());
}

void SuperGridLogic::dropTargetEntered(Id id)
{
    debouncer_.call(
        FunctionTag::handleWill, [this, id] { handleWill(id); }, kHoverDelay);
}

void SuperGridLogic::handleWill(Id hovered)
{
    if (dragIndex_ < 0 || static_cast<std::size_t>(dragIndex_) >= measured_.offsets.size())
        return;
    const auto found = std::find(order_.begin(), order_.end(), hovered);
    if (found == order_.end())
        return;
    const int p = static_cast<int>(found - order_.begin());
    const int t = targetPosition_;
    if (p == t || t < 0 || static_cast<std::size_t>(t) >= order_.size())
        return;
    const Id dragged = order_[static_cast<std::size_t>(t)];
    // p was found before the erase and holds in both directions: in 1 2 3 4, dragging 1 onto 3
    // gives 2 3 1 4, and dragging 4 onto 2 gives 1 4 2 3.
    order_.erase(order_.begin() + t);
    order_.insert(order_.begin() + p, dragged);
    targetPosition_ = p;
    transform();
}

void SuperGridLogic::transform(std::function<void()> onEnd)
{
    const double W = measured_.gridSize.width();
    const double H = measured_.gridSize.height();
    std::vector<SkylineSegment> skyline {{W, 0}};
    std::map<Id, QPointF> points;
    std::vector<QPointF> positionPoints;
    for (Id id : order_) {
        const int index = indexOf(id);
        const QSizeF size = index >= 0 ? measured_.sizes[static_cast<std::size_t>(index)] : QSizeF();
        const QPointF at = nextOffset(skyline, size.width(), W);
        // A card too wide to fit anywhere stays where it is.
        const QPointF point = std::isfinite(at.y())
            ? at
            : (index >= 0 ? measured_.offsets[static_cast<std::size_t>(index)] : QPointF());
        if (std::isfinite(at.y())) {
            // The gap counts as part of the card and is cut at the grid's edge: with W 320 and
            // spacing 10, two cards 155 wide end at 165 and 320 and share a row.
            occupy(skyline, point.x(), std::min(point.x() + size.width() + crossAxisSpacing_, W),
                std::min(point.y() + size.height() + mainAxisSpacing_, H));
        }
        points[id] = point;
        positionPoints.push_back(point);
    }
    std::map<Id, QPointF> targets;
    std::map<Id, Shift> shifts;
    for (const auto& [id, point] : points) {
        const int index = indexOf(id);
        if (index < 0)
            continue;
        const QPointF target = point - measured_.offsets[static_cast<std::size_t>(index)];
        targets[id] = target;
        // displacement() still reads the old shifts_ and clock here, so a card caught in mid-slide
        // goes on from where it is shown; replacing either earlier would make it jump.
        shifts[id] = Shift {displacement(id), target};
    }
    targets_ = std::move(targets);
    shifts_ = std::move(shifts);
    if (targetPosition_ >= 0 && static_cast<std::size_t>(targetPosition_) < positionPoints.size())
        dropEnd_ = positionPoints[static_cast<std::size_t>(targetPosition_)];
    transformElapsed_ = 0;
    transformRunning_ = true;
    if (onEnd)
        transformEnds_.push_back(std::move(onEnd));
}

QPointF SuperGridLogic::displacement(Id id) const
{
    const auto found = shifts_.find(id);
    if (found == shifts_.end())
        return {};
    const double t = transformCurve(
        TransitionCurve::fastOutSlowIn, std::min(transformElapsed_ / kTransformSeconds, 1.0));
    return found->second.from + (found->second.to - found->second.from) * t;
}

void SuperGridLogic::handleDragEnd(QPointF releaseTopLeft)
{
    if (dragIndex_ < 0 || flying_)
        return;
    std::vector<Item> next = items_;
    const Item dragged = next[static_cast<std::size_t>(dragIndex_)];
    next.erase(next.begin() + dragIndex_);
    const int target = std::clamp(targetPosition_, 0, static_cast<int>(next.size()));
    next.insert(next.begin() + target, dragged);
    children_ = next;
    committed_ = std::move(next);
    // A hover still waiting must not change the order that was just committed.
    debouncer_.cancel(FunctionTag::handleWill);
    flightStart_ = releaseTopLeft - measured_.gridOrigin;
    flightEnd_ = dropEnd_;
    flying_ = true;
    flight_.start();
}

QPointF SuperGridLogic::flightPoint() const
{
    return flightStart_ + (flightEnd_ - flightStart_) * flight_.value();
}

void SuperGridLogic::finishFlight()
{
    // Cleared before setItems, so that the owner's callback finds the flight over and can start a
    // new drag.
    flying_ = false;
    targets_.clear();
    shifts_.clear();
    transformRunning_ = false;
    setItems(std::move(committed_));
    committed_.clear();
    for (auto& waiter : std::exchange(flightWaiters_, {}))
        waiter();
}

void SuperGridLogic::handleDelete(Id id)
{
    if (indexOf(id) < 0 || pendingDeletes_.count(id) > 0)
        return;
    measure();
    // Without its id in order_ the card gets no slot and the others close up, while items_ keeps
    // it until the slide ends.
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    pendingDeletes_.insert(id);
    // Overlapping deletions share one slide; when it ends, every card whose badge was pressed
    // goes, found by its id and not by a place that an earlier deletion may have changed.
    transform([this] {
        if (pendingDeletes_.empty())
            return; // an earlier end of the shared slide committed them
        std::vector<Item> next;
        for (const Item& item : items_) {
            if (pendingDeletes_.count(item.id) == 0)
                next.push_back(item);
        }
        pendingDeletes_.clear();
        setItems(std::move(next));
    });
}

void SuperGridLogic::finishTransform()
{
    // The flag and the callback list are cleared before the callbacks run, so a slide started by
    // one of them keeps running.
    transformRunning_ = false;
    transformElapsed_ = kTransformSeconds;
    for (auto& end : std::exchange(transformEnds_, {}))
        end();
}

bool SuperGridLogic::advance(double seconds)
{
    if (transformRunning_) {
        transformElapsed_ += std::max(seconds, 0.0);
        if (transformElapsed_ >= kTransformSeconds)
            finishTransform();
    }
    if (flying_ && !flight_.advance(seconds))
        finishFlight();
    return isAnimating();
}

void SuperGridLogic::whenTransformed(std::function<void()> done)
{
    if (flying_)
        flightWaiters_.push_back(std::move(done));
    else
        timers_.runAfter(std::chrono::milliseconds(0), std::move(done));
}

// The overhang sets the step: with pixels 50 and minPixels 0, a drag 10 above the viewport gives
// 40, while 35 above is cut to 20 and gives 30. A step shorter than 1 counts as none.
std::optional<double> edgeAutoScrollStep(double dragTop, double dragBottom, double viewportTop,
    double viewportBottom, double pixels, double minPixels, double maxPixels)
{
    std::optional<double> next;
    if (dragTop < viewportTop && pixels > minPixels)
        next = std::max(minPixels, pixels - std::min(viewportTop - dragTop, kOverDragMax));
    else if (dragBottom > viewportBottom && pixels < maxPixels)
        next = std::min(maxPixels, pixels + std::min(dragBottom - viewportBottom, kOverDragMax));
    if (!next || std::abs(*next - pixels) < 1)
        return std::nullopt;
    return next;
}

} // namespace quenzit
