/*
 * Paints an edge shadow as strips one unit wide. The strips are computed from the colours, page
 * width, height and direction whenever they are needed and are not stored, so a change of input
 * only has to go through refresh(). They come in the page's coordinates, and paint() shifts them
 * into the item's own.
 */
#include "edge_shadow_item.h"

#include "common/view/edge_shadow.h"

#include <QPainter>

#include <cmath>

namespace quenzit {

namespace {

std::vector<ShadowStrip> stripsFor(
    const QList<QColor>& colors, double pageWidth, double height, bool rightToLeft)
{
    std::vector<std::uint32_t> argb;
    argb.reserve(static_cast<std::size_t>(colors.size()));
    for (const QColor& color : colors)
        argb.push_back(color.rgba());
    // The page's corner is put at 0, 0, so each strip's left is relative to the page's left side.
    return edgeShadowStrips(0, 0, pageWidth, height, argb, rightToLeft);
}

} // namespace

EdgeShadowItem::EdgeShadowItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    // The height is an input of the strips that has no setter here, so its changes are picked up
    // from the signal.
    connect(this, &QQuickItem::heightChanged, this, &EdgeShadowItem::refresh);
}

void EdgeShadowItem::setColors(const QList<QColor>& colors)
{
    if (colors == colors_)
        return;
    colors_ = colors;
    emit colorsChanged();
    refresh();
}

void EdgeShadowItem::setRightToLeft(bool rightToLeft)
{
    if (rightToLeft == rightToLeft_)
        return;
    rightToLeft_ = rightToLeft;
    emit rightToLeftChanged();
    refresh();
}

void EdgeShadowItem::setPageWidth(qreal pageWidth)
{
    if (pageWidth == pageWidth_)
        return;
    pageWidth_ = pageWidth;
    // A page 410 wide gives 20.5, rounded up to 21. This comes before refresh(), so that whoever
    // hears stripsChanged reads an offsetX() that fits the new width.
    setImplicitWidth(std::ceil(0.05 * pageWidth_));
    refresh();
}

// Strips lie left of the page (x from -n to -1) for left-to-right text, and from one unit
// inside its right edge outwards otherwise.
qreal EdgeShadowItem::offsetX() const
{
    return rightToLeft_ ? pageWidth_ - 1 : -implicitWidth();
}

int EdgeShadowItem::stripCount() const
{
    return static_cast<int>(stripsFor(colors_, pageWidth_, height(), rightToLeft_).size());
}

void EdgeShadowItem::paint(QPainter* painter)
{
    // With a width of 21 and left-to-right text the offset is -21, so the strip at -21 is painted
    // at 0 and the one at -1 at 20.
    const qreal offset = offsetX();
    for (const ShadowStrip& strip : stripsFor(colors_, pageWidth_, height(), rightToLeft_))
        painter->fillRect(
            QRectF(strip.left - offset, strip.top, 1, strip.height), QColor::fromRgba(strip.argb));
}

void EdgeShadowItem::refresh()
{
    emit stripsChanged();
    update();
}

} // namespace quenzit
