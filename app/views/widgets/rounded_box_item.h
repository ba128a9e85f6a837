#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// A filled box with an optional border and its own radius at each corner, for the cards, rows
// and sheets whose corners differ (the first row of a group rounds only its top). `radius` sets
// all four corners; a corner's own value, once set, wins over it. A radius larger than half a
// side is reduced so that neighbouring corners meet. Corners are circular arcs: the design's
// continuous (superellipse) corners are drawn as circles of the same radius.
class RoundedBoxItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(RoundedBox)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(qreal topLeftRadius READ topLeftRadius WRITE setTopLeftRadius RESET resetTopLeftRadius NOTIFY
            appearanceChanged)
    Q_PROPERTY(qreal topRightRadius READ topRightRadius WRITE setTopRightRadius RESET resetTopRightRadius
            NOTIFY appearanceChanged)
    Q_PROPERTY(qreal bottomLeftRadius READ bottomLeftRadius WRITE setBottomLeftRadius RESET
            resetBottomLeftRadius NOTIFY appearanceChanged)
    Q_PROPERTY(qreal bottomRightRadius READ bottomRightRadius WRITE setBottomRightRadius RESET
            resetBottomRightRadius NOTIFY appearanceChanged)

public:
    explicit RoundedBoxItem(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);
    qreal borderWidth() const { return borderWidth_; }
    void setBorderWidth(qreal width);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);

    qreal topLeftRadius() const { return corner(0); }
    void setTopLeftRadius(qreal radius) { setCorner(0, radius); }
    void resetTopLeftRadius() { resetCorner(0); }
    qreal topRightRadius() const { return corner(1); }
    void setTopRightRadius(qreal radius) { setCorner(1, radius); }
    void resetTopRightRadius() { resetCorner(1); }
    qreal bottomRightRadius() const { return corner(2); }
    void setBottomRightRadius(qreal radius) { setCorner(2, radius); }
    void resetBottomRightRadius() { resetCorner(2); }
    qreal bottomLeftRadius() const { return corner(3); }
    void setBottomLeftRadius(qreal radius) { setCorner(3, radius); }
    void resetBottomLeftRadius() { resetCorner(3); }

    void paint(QPainter* painter) override;
    // Square boxes are drawn without a texture, so the item offers none.
    bool isTextureProvider() const override { return false; }
    QSGTextureProvider* textureProvider() const override { return QQuickItem::textureProvider(); }

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

signals:
    void appearanceChanged();

private:
    qreal corner(int index) const { return corners_[index] >= 0 ? corners_[index] : radius_; }
    void setCorner(int index, qreal radius);
    void resetCorner(int index);
    void changed();
    bool drawnAsRectangles() const;

    QColor color_ = Qt::white;
    QColor borderColor_ = Qt::transparent;
    qreal borderWidth_ = 0;
    qreal radius_ = 0;
    // Top left, top right, bottom right, bottom left; negative when following `radius`.
    qreal corners_[4] = {-1, -1, -1, -1};
};

} // namespace quenzit
