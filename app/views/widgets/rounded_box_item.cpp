#include "rounded_box_item.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quenzit {

RoundedBoxItem::RoundedBoxItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RoundedBoxItem::changed()
{
    update();
    emit appearanceChanged();
}

void RoundedBoxItem::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    changed();
}

void RoundedBoxItem::setBorderColor(const QColor& color)
{
    if (borderColor_ == color)
        return;
    borderColor_ = color;
    changed();
}

void RoundedBoxItem::setBorderWidth(qreal width)
{
    width = std::max<qreal>(width, 0);
    if (borderWidth_ == width)
        return;
    borderWidth_ = width;
    changed();
}

void RoundedBoxItem::setRadius(qreal radius)
{
    radius = std::max<qreal>(radius, 0);
    if (radius_ == radius)
        return;
    radius_ = radius;
    changed();
}

void RoundedBoxItem::setCorner(int index, qreal radius)
{
    radius = std::max<qreal>(radius, 0);
    if (corners_[index] == radius)
        return;
    corners_[index] = radius;
    changed();
}

void RoundedBoxItem::resetCorner(int index)
{
    if (corners_[index] < 0)
        return;
    corners_[index] = -1;
    changed();
}

void RoundedBoxItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void RoundedBoxItem::paint(QPainter* painter)
{
    // The border lies inside the box, so the outline is inset by half its width.
    const qreal inset = borderWidth_ > 0 && borderColor_.alpha() > 0 ? borderWidth_ / 2 : 0;
    const QRectF box = QRectF(0, 0, width(), height()).adjusted(inset, inset, -inset, -inset);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const qreal limit = std::min(box.width(), box.height()) / 2;
    auto radiusOf = [&](int index) { return std::clamp(corner(index) - inset, 0.0, limit); };
    const qreal topLeft = radiusOf(0);
    const qreal topRight = radiusOf(1);
    const qreal bottomRight = radiusOf(2);
    const qreal bottomLeft = radiusOf(3);

    QPainterPath path;
    path.moveTo(box.left() + topLeft, box.top());
    path.lineTo(box.right() - topRight, box.top());
    if (topRight > 0)
        path.arcTo(box.right() - 2 * topRight, box.top(), 2 * topRight, 2 * topRight, 90, -90);
    path.lineTo(box.right(), box.bottom() - bottomRight);
    if (bottomRight > 0)
        path.arcTo(box.right() - 2 * bottomRight, box.bottom() - 2 * bottomRight, 2 * bottomRight,
            2 * bottomRight, 0, -90);
    path.lineTo(box.left() + bottomLeft, box.bottom());
    if (bottomLeft > 0)
        path.arcTo(box.left(), box.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft, 270, -90);
    path.lineTo(box.left(), box.top() + topLeft);
    if (topLeft > 0)
        path.arcTo(box.left(), box.top(), 2 * topLeft, 2 * topLeft, 180, -90);
    path.closeSubpath();

    painter->setRenderHint(QPainter::Antialiasing, antialiasing());
    painter->setPen(inset > 0 ? QPen(borderColor_, borderWidth_) : Qt::NoPen);
    painter->setBrush(color_);
    painter->drawPath(path);
}

} // namespace quenzit
