/*
 * Draws the thumb and passes mouse and touch input to TabBarInteraction, which holds the
 * selection, highlight and drag state and reports back through the callbacks given in the
 * constructor. Changes to children, width, count or direction only request a polish; relayout then
 * places the children and stores the result in row_. Painting, hit testing and the closest-segment
 * lookup read that stored row, so they see the last finished layout. Frames arrive through
 * advance, which moves slide_ and thumbScale_ and repaints. Segments in row_ are in visual order,
 * so the highlighted list index is converted before painting.
 */
#include "views/widgets/segmented_control_item.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quenzit {

namespace {

constexpr char kSegmentIndex[] = "segmentIndex";

} // namespace

SegmentedControlItem::SegmentedControlItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    interaction_ = std::make_unique<TabBarInteraction>(count_, std::nullopt,
        TabBarInteraction::Callbacks {[this](int value) { emit valueRequested(value); },
            [this] {
                emit stateChanged();
                update();
            },
            [this] {
                // Read before slide_ starts, so that setAnimating can compare the old state with
                // the new one and signal only a real change.
                const bool was = animating();
                slideState_.restart();
                slide_.start();
                update();
                setAnimating(was);
            },
            [this](bool expanding) {
                const bool was = animating();
                thumbScale_.retarget(expanding ? 1.0 : segmented::kPressedThumbScale);
                setAnimating(was);
            }});
    // The lambda reads row_ at the time of the call, so it follows each new layout without being
    // registered again.
    interaction_->setClosestSegmentIndex(
        [this](double x) { return segmented::closestSegmentIndex(row_, x); });
}

SegmentedControlItem::~SegmentedControlItem() = default;

void SegmentedControlItem::setCount(int count)
{
    // There is at least one segment: a count of 0 or less becomes 1.
    count = std::max(1, count);
    if (count == count_)
        return;
    count_ = count;
    interaction_->setSegmentCount(count);
    polish();
    emit countChanged();
}

void SegmentedControlItem::setSelectedIndex(int index)
{
    // The index is checked against the current count. With count_ 3, both -1 and 3 clear the
    // selection, and selectedIndex then reads -1.
    const std::optional<int> value = index >= 0 && index < count_ ? std::optional<int>(index) : std::nullopt;
    if (value == interaction_->selectedValue())
        return;
    interaction_->setSelectedValue(value);
    emit selectedIndexChanged();
}

void SegmentedControlItem::setDisabledIndexes(const QVariantList& indexes)
{
    if (indexes == disabled_)
        return;
    disabled_ = indexes;
    // One flag per segment; indexes outside the row are skipped. With count_ 3, the list [0, 5]
    // gives true, false, false.
    std::vector<bool> disabled(static_cast<std::size_t>(count_), false);
    for (const QVariant& index : indexes) {
        const int i = index.toInt();
        if (i >= 0 && i < count_)
            disabled[static_cast<std::size_t>(i)] = true;
    }
    interaction_->setDisabled(std::move(disabled));
    emit disabledIndexesChanged();
}

void SegmentedControlItem::setThumbColor(const QColor& color)
{
    if (color == thumbColor_)
        return;
    thumbColor_ = color;
    update();
    emit thumbColorChanged();
}

void SegmentedControlItem::setRightToLeft(bool rtl)
{
    if (rtl == rtl_)
        return;
    rtl_ = rtl;
    interaction_->setRightToLeft(rtl);
    polish();
    update();
    emit rightToLeftChanged();
}

void SegmentedControlItem::setBoxHeight(qreal height)
{
    if (height == boxHeight_)
        return;
    boxHeight_ = height;
    // The larger height wins: boxHeight 48 over an item 32 high gives 48, while the default 0
    // leaves the item's own height. geometryChange applies the same rule, so the result does not
    // depend on which is set first.
    interaction_->setBoxSize({width(), std::max(boxHeight_, this->height())});
    emit boxHeightChanged();
}

// Stores nothing: `was` is the value of animating() that the caller read before touching slide_ or
// thumbScale_. Reading it afterwards would hide the change and lose the signal.
void SegmentedControlItem::setAnimating(bool was)
{
    if (was != animating())
        emit animatingChanged();
}

void SegmentedControlItem::advance(qreal seconds)
{
    const bool was = animating();
    slide_.advance(seconds);
    thumbScale_.advance(seconds);
    update();
    emit frame();
    setAnimating(was);
}

void SegmentedControlItem::accessibilityTap(int index)
{
    interaction_->accessibilityTap(index);
}

int SegmentedControlItem::segmentAt(qreal x) const
{
    return interaction_->segmentForXPosition(x).value_or(-1);
}

std::vector<QQuickItem*> SegmentedControlItem::segmentItems() const
{
    // Children without a segmentIndex property, such as separators or decorations, are left
    // unplaced. Two children with the same index have no fixed order between them, since std::sort
    // is not stable.
    std::vector<std::pair<int, QQuickItem*>> found;
    for (QQuickItem* child : childItems()) {
        const QVariant index = child->property(kSegmentIndex);
        if (index.isValid())
            found.emplace_back(index.toInt(), child);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QQuickItem*> items;
    for (const auto& [index, item] : found)
        items.push_back(item);
    return items;
}

void SegmentedControlItem::watch(QQuickItem* item)
{
    // Nothing disconnects these when a child leaves, so the unique connection keeps a child that
    // is removed and added again from being connected twice.
    connect(item, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(item, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(item, &QQuickItem::baselineOffsetChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
}

void SegmentedControlItem::itemChange(ItemChange change, const ItemChangeData& data)
{
    if (change == ItemChildAddedChange) {
        watch(data.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        polish();
    }
    QQuickPaintedItem::itemChange(change, data);
}

void SegmentedControlItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    interaction_->setBoxSize({newGeometry.width(), std::max(boxHeight_, newGeometry.height())});
    // A height change needs no new layout, because relayout constrains only the width.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void SegmentedControlItem::updatePolish()
{
    relayout();
}

void SegmentedControlItem::relayout()
{
    std::vector<QQuickItem*> items = segmentItems();
    // Visual order: right to left puts the first entry at the right end.
    if (rtl_)
        std::reverse(items.begin(), items.end());
    std::vector<segmented::SegmentMeasure> measures;
    for (QQuickItem* item : items)
        measures.push_back({item->implicitWidth(), item->implicitHeight(), item->implicitWidth(),
            item->implicitHeight(), {}});
    // Without segment children, default measures stand in for count_ segments, so the row still
    // has that many.
    if (measures.empty())
        measures.resize(static_cast<std::size_t>(count_));
    segmented::Constraints constraints;
    // A positive width is both minimum and maximum for the row; before the item has one, the
    // default constraints apply.
    if (width() > 0) {
        constraints.minWidth = width();
        constraints.maxWidth = width();
    }
    row_ = segmented::layoutRow(measures, constraints);
    for (std::size_t k = 0; k < items.size(); ++k) {
        const QRectF box = row_.segmentBox(static_cast<int>(k));
        items[k]->setPosition(box.topLeft());
        items[k]->setSize(box.size());
    }
    // Taken from the measures, not from the row just laid out. If no explicit width is set, this
    // can resize the item, and geometryChange then requests another polish.
    setImplicitSize(segmented::maxIntrinsicWidth(measures), segmented::maxIntrinsicHeight(measures));
    // The row's baseline is the highest one a segment reports.
    for (std::size_t k = 0; k < items.size(); ++k) {
        // Needs the positions set above: a child at y 2 with a baseline offset of 14 reports 16.
        // An offset of 0 counts as having no baseline.
        if (items[k]->baselineOffset() > 0)
            measures[k].baseline = items[k]->y() + items[k]->baselineOffset();
    }
    setBaselineOffset(segmented::baseline(measures).value_or(0));
    ++layoutCount_;
    update();
    emit laidOut();
}

std::optional<int> SegmentedControlItem::visualHighlight() const
{
    const std::optional<int> h = interaction_->highlighted();
    if (!h)
        return std::nullopt;
    // Mirrors the list index for right to left: with count_ 4, index 0 becomes 3, the rightmost
    // segment.
    return rtl_ ? count_ - 1 - *h : *h;
}

void SegmentedControlItem::paint(QPainter* painter)
{
    ++paintCount_;
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath rowClip;
    rowClip.addRoundedRect(QRectF(QPointF(), row_.size), segmented::kRowRadius, segmented::kRowRadius);
    // Cuts off whatever part of the thumb's shadow reaches past the row's rounded ends.
    painter->setClipPath(rowClip);
    const std::optional<int> h = visualHighlight();
    const std::optional<QRectF> rect = slideState_.paintRect(row_, h, slide_.value(), slide_.isRunning());
    if (rect) {
        const QRectF thumb = segmented::scaledThumb(
            *rect, thumbScale_.value(), segmented::locationOf(*h, row_.segmentCount()));
        // The shadow is the thumb grown by the outline on each side, with the radius raised by the
        // same amount to keep the corners concentric. It is filled first, so the thumb covers its
        // middle.
        const double outline = segmented::kThumbOutline;
        QPainterPath shadow;
        shadow.addRoundedRect(thumb.adjusted(-outline, -outline, outline, outline),
            segmented::kThumbRadius + outline, segmented::kThumbRadius + outline);
        painter->fillPath(shadow, QColor(0, 0, 0, 0x0A));
        QPainterPath shape;
        shape.addRoundedRect(thumb, segmented::kThumbRadius, segmented::kThumbRadius);
        painter->fillPath(shape, thumbColor_);
    }
    emit painted();
}

bool SegmentedControlItem::acceptsPress(QPointF position) const
{
    return !interaction_->isThumbDragging() && segmented::hitChild(row_, position).has_value();
}

void SegmentedControlItem::mousePressEvent(QMouseEvent* event)
{
    // Ignoring the press lets it go on to items beneath; it also keeps the mouse out while another
    // pointer is tracked.
    if (!acceptsPress(event->position()) || interaction_->isTracking()) {
        event->ignore();
        return;
    }
    // Stops an ancestor such as a Flickable from taking over the drag; release and ungrab both
    // undo it.
    setKeepMouseGrab(true);
    interaction_->pointerDown(0, event->position(), true);
    event->accept();
}

void SegmentedControlItem::mouseMoveEvent(QMouseEvent* event)
{
    interaction_->pointerMove(0, event->position());
}

void SegmentedControlItem::mouseReleaseEvent(QMouseEvent* event)
{
    setKeepMouseGrab(false);
    interaction_->pointerUp(0, event->position());
}

void SegmentedControlItem::mouseUngrabEvent()
{
    setKeepMouseGrab(false);
    // A lost grab ends the gesture as a cancel, not as a release over a segment.
    interaction_->pointerCancel(0);
}

void SegmentedControlItem::touchEvent(QTouchEvent* event)
{
    bool used = false;
    for (const QEventPoint& point : event->points()) {
        // Shifted by one so that a touch point with id 0 becomes pointer 1 and cannot be confused
        // with the mouse.
        const int id = point.id() + 1; // 0 is the mouse
        switch (point.state()) {
        case QEventPoint::Pressed:
            // One finger is followed at a time: further presses are left unused until it is
            // released or the grab is lost.
            if (!touchActive_ && !interaction_->isTracking() && acceptsPress(point.position())) {
                touchActive_ = true;
                touchId_ = id;
                setKeepTouchGrab(true);
                interaction_->pointerDown(id, point.position(), false);
                used = true;
            }
            break;
        case QEventPoint::Updated:
            if (id == touchId_) {
                interaction_->pointerMove(id, point.position());
                used = true;
            }
            break;
        case QEventPoint::Released:
            if (id == touchId_) {
                // Cleared before pointerUp, so that a touch ungrab arriving from then on finds no
                // active touch and sends no cancel for a finished gesture.
                touchActive_ = false;
                touchId_ = -1;
                setKeepTouchGrab(false);
                interaction_->pointerUp(id, point.position());
                used = true;
            }
            break;
        default:
            break;
        }
    }
    // One used point accepts the whole event; with none, it is ignored and can go to other items.
    event->setAccepted(used);
}

void SegmentedControlItem::touchUngrabEvent()
{
    if (touchActive_)
        interaction_->pointerCancel(touchId_);
    touchActive_ = false;
    touchId_ = -1;
    setKeepTouchGrab(false);
}

} // namespace quenzit
