#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The edge shadow a sliding page casts beside its leading edge. The item is the shadow's own
// strip: it sizes itself from the page's width, and the page places it at `offsetX` from its
// own left side (left of the page for left-to-right text, at its right edge otherwise).
class EdgeShadowItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(EdgeShadow)
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY colorsChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY rightToLeftChanged)
    Q_PROPERTY(qreal pageWidth READ pageWidth WRITE setPageWidth NOTIFY stripsChanged)
    Q_PROPERTY(qreal offsetX READ offsetX NOTIFY stripsChanged)
    Q_PROPERTY(int stripCount READ stripCount NOTIFY stripsChanged)

public:
    explicit EdgeShadowItem(QQuickItem* parent = nullptr);

    QList<QColor> colors() const { return colors_; }
    void setColors(const QList<QColor>& colors);
    bool rightToLeft() const { return rightToLeft_; }
    void setRightToLeft(bool rightToLeft);
    qreal pageWidth() const { return pageWidth_; }
    void setPageWidth(qreal pageWidth);
    qreal offsetX() const;
    // How many strips the current size and colours give; 0 while nothing is painted.
    int stripCount() const;

    void paint(QPainter* painter) override;

signals:
    void colorsChanged();
    void rightToLeftChanged();
    void stripsChanged();

private:
    void refresh();

    QList<QColor> colors_;
    bool rightToLeft_ = false;
    qreal pageWidth_ = 0;
};

} // namespace quenzit
