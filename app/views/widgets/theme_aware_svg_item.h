#pragma once

#include "common/view/svg_recolor.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QSvgRenderer;

namespace quenzit {

// An SVG asset drawn with its four fixed colour texts replaced by the given scheme colours.
// The asset's text is read once per process; a colour change redoes only the replacement.
// `status` is "ready" or "error" (missing or unreadable asset); the item takes the drawing's
// own size as its implicit size (200 × 200 while there is none).
class ThemeAwareSvgItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ThemeAwareSvg)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(
        QColor secondaryContainer MEMBER secondaryContainer_ WRITE setSecondaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor primary MEMBER primary_ WRITE setPrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor surface MEMBER surface_ WRITE setSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant_ WRITE setOutlineVariant NOTIFY colorsChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // The recoloured text last drawn, for tests.
    Q_PROPERTY(QString svgText READ svgText NOTIFY statusChanged)

public:
    explicit ThemeAwareSvgItem(QQuickItem* parent = nullptr);
    ~ThemeAwareSvgItem() override;

    QString source() const { return source_; }
    void setSource(const QString& source);
    void setSecondaryContainer(const QColor& color) { setColor(secondaryContainer_, color); }
    void setPrimary(const QColor& color) { setColor(primary_, color); }
    void setSurface(const QColor& color) { setColor(surface_, color); }
    void setOutlineVariant(const QColor& color) { setColor(outlineVariant_, color); }
    QString status() const { return status_; }
    QString svgText() const { return svgText_; }

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void colorsChanged();
    void statusChanged();

private:
    void setColor(QColor& field, const QColor& color);
    void reload();

    QString source_;
    QColor secondaryContainer_;
    QColor primary_;
    QColor surface_;
    QColor outlineVariant_;
    QString status_ = QStringLiteral("loading");
    QString svgText_;
    QSvgRenderer* renderer_ = nullptr;
};

} // namespace quenzit
