/*
 * Paints a filled star whose outline starOutline computes from the shape fields and the item's
 * size; each setter repaints only on a real change.
 */
#include "star_shape_item.h"

#include "common/view/star_outline.h"

#include <QPainter>
#include <QPolygonF>

#include <numbers>

namespace quenzit {

StarShapeItem::StarShapeItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StarShapeItem::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
    emit shapeChanged();
}

// Shared by the numeric properties: `field` refers to the member to change, so the caller must
// pass one of this item's own.
void StarShapeItem::set(qreal& field, qreal value)
{
    if (field == value)
        return;
    field = value;
    update();
    emit shapeChanged();
}

void StarShapeItem::paint(QPainter* painter)
{
    // Rotation is kept in degrees and passed in radians: 90 becomes pi / 2.
    const auto outline = starOutline(
        {points_, inner_, pointRounding_, valleyRounding_, rotation_ * std::numbers::pi / 180, squash_},
        QRectF(0, 0, width(), height()));
    if (outline.empty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color_);
    painter->drawPolygon(QPolygonF(QList<QPointF>(outline.begin(), outline.end())));
}

} // namespace quenzit
