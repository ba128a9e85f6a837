#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// A filled star border fitted to the item: the backdrops of the empty states and the loading
// star. `points` may be fractional, so an animated count reshapes the star smoothly; `rotation`
// of the shape is `starRotation` (degrees), apart from the item's own rotation.
class StarShapeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(StarShape)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal points READ points WRITE setPoints NOTIFY shapeChanged)
    Q_PROPERTY(qreal innerRadiusRatio READ innerRadiusRatio WRITE setInnerRadiusRatio NOTIFY shapeChanged)
    Q_PROPERTY(qreal pointRounding READ pointRounding WRITE setPointRounding NOTIFY shapeChanged)
    Q_PROPERTY(qreal valleyRounding READ valleyRounding WRITE setValleyRounding NOTIFY shapeChanged)
    Q_PROPERTY(qreal starRotation READ starRotation WRITE setStarRotation NOTIFY shapeChanged)
    Q_PROPERTY(qreal squash READ squash WRITE setSquash NOTIFY shapeChanged)

public:
    explicit StarShapeItem(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal points() const { return points_; }
    void setPoints(qreal value) { set(points_, value); }
    qreal innerRadiusRatio() const { return inner_; }
    void setInnerRadiusRatio(qreal value) { set(inner_, value); }
    qreal pointRounding() const { return pointRounding_; }
    void setPointRounding(qreal value) { set(pointRounding_, value); }
    qreal valleyRounding() const { return valleyRounding_; }
    void setValleyRounding(qreal value) { set(valleyRounding_, value); }
    qreal starRotation() const { return rotation_; }
    void setStarRotation(qreal value) { set(rotation_, value); }
    qreal squash() const { return squash_; }
    void setSquash(qreal value) { set(squash_, value); }

    void paint(QPainter* painter) override;

signals:
    void shapeChanged();

private:
    void set(qreal& field, qreal value);

    QColor color_ = Qt::black;
    qreal points_ = 5;
    qreal inner_ = 0.4;
    qreal pointRounding_ = 0;
    qreal valleyRounding_ = 0;
    qreal rotation_ = 0;
    qreal squash_ = 0;
};

} // namespace quenzit
