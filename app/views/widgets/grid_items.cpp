/*
 * Arranges the GridItem children of a CommonGridItem, with the placement computed by
 * grid::computeSize(). Changes call markNeedsLayout(), which sets dirty_ and requests a polish, so
 * several changes in a row share one relayout(). During it a card gets its width, fitContent()
 * derives an implicit height from the card's children, and that becomes the card's height.
 * layoutNow() does pending work without waiting for the polish.
 */
#include "views/widgets/grid_items.h"

#include <algorithm>
#include <limits>

namespace quenzit {

GridItem::GridItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    parentData_.crossAxisCellCount = 1;
}

void GridItem::setCrossAxisCellCount(int count)
{
    if (parentData_.crossAxisCellCount == count)
        return;
    parentData_.crossAxisCellCount = count;
    // Under another kind of parent the count is just stored.
    if (auto* grid = qobject_cast<CommonGridItem*>(parentItem()))
        grid->markNeedsLayout();
    emit crossAxisCellCountChanged();
}

// Children take the card's width, and the lowest bottom edge becomes the implicit height: bottoms
// at 40 and 65 give 65, no children give 0.
void GridItem::fitContent()
{
    qreal tallest = 0;
    for (QQuickItem* child : childItems()) {
        child->setWidth(width());
        tallest = std::max(tallest, child->y() + child->height());
    }
    setImplicitHeight(tallest);
}

void GridItem::itemChange(ItemChange change, const ItemChangeData& data)
{
    if (change == ItemChildAddedChange) {
        connect(data.item, &QQuickItem::heightChanged, this, &GridItem::fitContent, Qt::UniqueConnection);
        fitContent();
    } else if (change == ItemChildRemovedChange) {
        // The child may live on under another parent, so its signals must stop reaching this card.
        disconnect(data.item, nullptr, this, nullptr);
        fitContent();
    }
    QQuickItem::itemChange(change, data);
}

void GridItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        fitContent();
}

CommonGridItem::CommonGridItem(QQuickItem* parent)
    : QQuickItem(parent)
{ }

void CommonGridItem::markNeedsLayout()
{
    // If layoutNow() does the work first, the polish that follows finds the flag cleared and does
    // nothing.
    dirty_ = true;
    polish();
}

void CommonGridItem::setCrossAxisCount(int count)
{
    // Clamped before the comparison, so 0 is treated as 1 and emits nothing when the count is
    // already 1.
    count = std::max(1, count);
    if (count == params_.crossAxisCount)
        return;
    params_.crossAxisCount = count;
    markNeedsLayout();
    emit crossAxisCountChanged();
}

void CommonGridItem::setMainAxisSpacing(qreal spacing)
{
    if (spacing == params_.mainAxisSpacing)
        return;
    params_.mainAxisSpacing = spacing;
    markNeedsLayout();
    emit mainAxisSpacingChanged();
}

void CommonGridItem::setCrossAxisSpacing(qreal spacing)
{
    if (spacing == params_.crossAxisSpacing)
        return;
    params_.crossAxisSpacing = spacing;
    markNeedsLayout();
    emit crossAxisSpacingChanged();
}

void CommonGridItem::itemChange(ItemChange change, const ItemChangeData& data)
{
    if (change == ItemChildAddedChange) {
        // Children of other types are neither watched nor laid out.
        if (qobject_cast<GridItem*>(data.item)) {
            connect(data.item, &QQuickItem::implicitHeightChanged, this, &CommonGridItem::markNeedsLayout,
                Qt::UniqueConnection);
            connect(data.item, &QQuickItem::visibleChanged, this, &CommonGridItem::markNeedsLayout,
                Qt::UniqueConnection);
            markNeedsLayout();
        }
    } else if (change == ItemChildRemovedChange) {
        if (qobject_cast<GridItem*>(data.item)) {
            disconnect(data.item, nullptr, this, nullptr);
            markNeedsLayout();
        }
    }
    QQuickItem::itemChange(change, data);
}

void CommonGridItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Placement depends on the width; a new height can merely change whether the content is
    // clipped.
    if (newGeometry.width() != oldGeometry.width())
        markNeedsLayout();
    else if (newGeometry.height() != oldGeometry.height())
        updateOverflow();
}

void CommonGridItem::updatePolish()
{
    layoutNow();
}

void CommonGridItem::layoutNow()
{
    if (dirty_)
        relayout();
}

void CommonGridItem::relayout()
{
    // Cleared first, so a change raised while the cards are being resized marks the grid again and
    // is not lost.
    dirty_ = false;
    std::vector<GridItem*> cards;
    for (QQuickItem* child : childItems()) {
        // Hidden cards take no cell. isVisible() also covers the ancestors, so the cards of a
        // hidden grid are skipped too.
        if (auto* card = qobject_cast<GridItem*>(child); card && card->isVisible())
            cards.push_back(card);
    }
    std::vector<std::optional<int>> spans;
    for (GridItem* card : cards)
        spans.push_back(card->parentData().crossAxisCellCount);
    const grid::Placement placement = grid::computeSize(
        spans, params_, width(), 0, std::numeric_limits<double>::infinity(), [&cards](int i, double w) {
            GridItem* card = cards[static_cast<std::size_t>(i)];
            // The width goes first, because setting it renews the implicit height read on the next
            // line.
            card->setWidth(w);
            card->setHeight(card->implicitHeight());
            return card->height();
        });
    // The offsets follow the order of cards, since spans was filled from that list.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i]->setOffset(placement.offsets[i]);
        cards[i]->setPosition(placement.offsets[i]);
    }
    contentHeight_ = placement.contentSize.height();
    ++layoutCount_;
    // The grid's own height follows its content unless the caller fixes it.
    setImplicitSize(width(), std::max<qreal>(0, contentHeight_));
    // Runs after the implicit size is set, because a grid without a fixed height has just taken
    // its new height from it.
    updateOverflow();
    emit laidOut();
}

// The 1e-9 margin absorbs rounding: in a height of 200, content of 200.0000000001 is not clipped,
// content of 201 is.
void CommonGridItem::updateOverflow()
{
    // Only cards that do not fit the grid's height are clipped; an empty grid has nothing to clip.
    overflow_ = contentHeight_ > height() + 1e-9;
    setClip(overflow_);
}

} // namespace quenzit
