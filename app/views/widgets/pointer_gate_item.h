#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// An item whose children take pointer input only while `open` is true. While closed, neither the
// children nor their pointer handlers see presses, drags or hovers inside it, and the input goes
// to whatever lies beneath; the children are drawn exactly as before.
//
// Qt Quick skips the children of an item that clips when a point lies outside that item's shape.
// Closed, the gate reports that it contains no point and clips, but to a rectangle far larger
// than anything it holds, so its clipping never shows.
class PointerGateItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(PointerGate)
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)

public:
    explicit PointerGateItem(QQuickItem* parent = nullptr);

    bool isOpen() const { return open_; }
    void setOpen(bool open);

    bool contains(const QPointF& point) const override;
    QRectF clipRect() const override;

signals:
    void openChanged();

private:
    bool open_ = true;
};

} // namespace quenzit
