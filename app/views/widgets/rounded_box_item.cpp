#include "rounded_box_item.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>

#include <algorithm>
#include <array>
#include <memory>

namespace quenzit {

namespace {

// One rectangle in one colour, with the plain colour material: an opaque one leaves the
// renderer's blended pass.
class FlatRectNode : public QSGGeometryNode {
public:
    FlatRectNode()
        : m_geometry(QSGGeometry::defaultAttributes_Point2D(), 4)
    {
        setGeometry(&m_geometry);
        setMaterial(&m_material);
    }

    void set(const QRectF& rect, const QColor& color)
    {
        if (rect != m_rect) {
            m_rect = rect;
            QSGGeometry::updateRectGeometry(&m_geometry, rect);
            markDirty(QSGNode::DirtyGeometry);
        }
        if (color != m_material.color()) {
            m_material.setColor(color);
            markDirty(QSGNode::DirtyMaterial);
        }
    }

private:
    QSGGeometry m_geometry;
    QSGFlatColorMaterial m_material;
    QRectF m_rect;
};

// A square box as plain rectangles: the fill and, with a border, its four sides. The renderer
// draws such rectangles of many boxes in one batch (opaque ones before everything else), where a
// painted box is a texture of its own that starts a batch for whatever is drawn above it: a list
// of square rows would be drawn row by row.
class SquareBoxNode : public QSGNode {
public:
    SquareBoxNode() { appendChildNode(&m_fill); }
    ~SquareBoxNode() override
    {
        // The rectangles are members, not owned through the tree.
        removeAllChildNodes();
    }

    void update(const QRectF& box, const QColor& color, qreal border, const QColor& borderColor)
    {
        m_fill.set(box.adjusted(border, border, -border, -border), color);
        if (border <= 0) {
            m_sides.reset();
            return;
        }
        if (!m_sides) {
            m_sides = std::make_unique<std::array<FlatRectNode, 4>>();
            for (FlatRectNode& side : *m_sides) {
                appendChildNode(&side);
            }
        }
        const qreal middle = std::max<qreal>(0, box.height() - 2 * border);
        (*m_sides)[0].set(QRectF(box.left(), box.top(), box.width(), border), borderColor);
        (*m_sides)[1].set(QRectF(box.left(), box.bottom() - border, box.width(), border), borderColor);
        (*m_sides)[2].set(QRectF(box.left(), box.top() + border, border, middle), borderColor);
        (*m_sides)[3].set(QRectF(box.right() - border, box.top() + border, border, middle), borderColor);
    }

private:
    FlatRectNode m_fill;
    std::unique_ptr<std::array<FlatRectNode, 4>> m_sides;
};

} // namespace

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

// Square corners and no border, or an opaque one (a painted translucent border blends with the
// fill's anti-aliased edge, which plain rectangles would not repeat; an opaque one differs only
// in the outermost corner pixel, which the painter's bevelled joint leaves half covered). The software
// renderer draws only nodes of its own kinds, so there every box is painted.
bool RoundedBoxItem::drawnAsRectangles() const
{
    const QQuickWindow* shown = window();
    if (!shown || !QSGRendererInterface::isApiRhiBased(shown->rendererInterface()->graphicsApi()))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (corner(i) > 0)
            return false;
    }
    return borderWidth_ <= 0 || borderColor_.alpha() == 0 || borderColor_.alpha() == 255;
}

QSGNode* RoundedBoxItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data)
{
    auto* square = dynamic_cast<SquareBoxNode*>(oldNode);
    if (!drawnAsRectangles()) {
        if (square) {
            delete square;
            oldNode = nullptr;
        }
        return QQuickPaintedItem::updatePaintNode(oldNode, data);
    }
    if (!square) {
        delete oldNode;
    }
    if (width() <= 0 || height() <= 0) {
        delete square;
        return nullptr;
    }
    if (!square) {
        square = new SquareBoxNode();
    }
    const bool bordered = borderWidth_ > 0 && borderColor_.alpha() > 0;
    const qreal border = bordered ? std::min({borderWidth_, width() / 2, height() / 2}) : 0;
    square->update(QRectF(0, 0, width(), height()), color_, border, borderColor_);
    return square;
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
