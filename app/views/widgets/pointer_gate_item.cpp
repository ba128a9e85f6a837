#include "pointer_gate_item.h"

namespace quenzit {

namespace {

// Larger than any window: the clip the closed gate needs for hit-testing never cuts a child.
constexpr qreal kUnboundedClip = 1.0e6;

} // namespace

PointerGateItem::PointerGateItem(QQuickItem* parent)
    : QQuickItem(parent)
{ }

void PointerGateItem::setOpen(bool open)
{
    if (open_ == open)
        return;
    open_ = open;
    setFlag(ItemClipsChildrenToShape, !open);
    emit openChanged();
}

bool PointerGateItem::contains(const QPointF& point) const
{
    return open_ && QQuickItem::contains(point);
}

QRectF PointerGateItem::clipRect() const
{
    return QRectF(-kUnboundedClip, -kUnboundedClip, 2 * kUnboundedClip, 2 * kUnboundedClip);
}

} // namespace quenzit
