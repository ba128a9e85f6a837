#pragma once

#include "common/view/super_grid_logic.h"

#include <QJSValue>
#include <QObject>
#include <QPointF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenzit {

// The editable grid's state for QML (SuperGrid.qml binds to it): the committed cards as stable
// ids with their spans, the tentative order, each card's on-screen shift, the drag and the
// flight. Frame time comes from a FrameAnimation through `advance`. The view measures the cells
// through `measurer`, a function returning { sizes: [{width, height}], offsets: [{x, y}], width,
// height, originX, originY } by item index.
class SuperGridState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Ids of the committed cards, in order; `children` is what the owner reads (the new order at
    // once at a drop).
    Q_PROPERTY(QVariantList itemIds READ itemIds NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList children READ children NOTIFY childrenChanged)
    Q_PROPERTY(int dragId READ dragId NOTIFY dragChanged)
    Q_PROPERTY(qreal draggedWidth READ draggedWidth NOTIFY dragChanged)
    Q_PROPERTY(qreal draggedHeight READ draggedHeight NOTIFY dragChanged)
    Q_PROPERTY(bool flying READ flying NOTIFY flyingChanged)
    Q_PROPERTY(QPointF flightPoint READ flightPoint NOTIFY frame)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(qreal mainAxisSpacing READ mainAxisSpacing WRITE setMainAxisSpacing NOTIFY spacingChanged)
    Q_PROPERTY(qreal crossAxisSpacing READ crossAxisSpacing WRITE setCrossAxisSpacing NOTIFY spacingChanged)
    Q_PROPERTY(QJSValue measurer READ measurer WRITE setMeasurer NOTIFY measurerChanged)

public:
    explicit SuperGridState(QObject* parent = nullptr);

    // Creation: the first list of spans (later lists are ignored); the ids given back are the
    // cards' ids, 1, 2, ... in that order.
    Q_INVOKABLE QVariantList start(const QVariantList& spans);
    // Appends a card with this span; gives its id.
    Q_INVOKABLE int handleAdd(int span);
    Q_INVOKABLE int spanOf(int id) const;

    Q_INVOKABLE void dragStarted(int id);
    Q_INVOKABLE void dragMoved(qreal dx, qreal dy);
    Q_INVOKABLE void dropTargetEntered(int id);
    Q_INVOKABLE void dragEnded(qreal globalX, qreal globalY);
    Q_INVOKABLE void deleteCard(int id);
    Q_INVOKABLE QPointF displacement(int id) const;
    Q_INVOKABLE void advance(qreal seconds);
    // Calls `callback` once the last drop flight has ended (on a later turn when none runs).
    Q_INVOKABLE void whenTransformed(const QJSValue& callback);
    // The scroll offset to move a scroll view to while dragging, or NaN when none is due.
    Q_INVOKABLE qreal autoScrollTarget(
        qreal viewportTop, qreal viewportBottom, qreal pixels, qreal maxPixels) const;

    QVariantList itemIds() const;
    QVariantList children() const;
    int dragId() const;
    qreal draggedWidth() const { return logic_ ? logic_->draggedSize().width() : 0; }
    qreal draggedHeight() const { return logic_ ? logic_->draggedSize().height() : 0; }
    bool flying() const { return logic_ && logic_->isFlying(); }
    QPointF flightPoint() const { return logic_ ? logic_->flightPoint() : QPointF(); }
    bool animating() const { return logic_ && logic_->isAnimating(); }
    qreal mainAxisSpacing() const { return mainAxisSpacing_; }
    void setMainAxisSpacing(qreal spacing);
    qreal crossAxisSpacing() const { return crossAxisSpacing_; }
    void setCrossAxisSpacing(qreal spacing);
    QJSValue measurer() const { return measurer_; }
    void setMeasurer(const QJSValue& measurer);

signals:
    void itemsChanged();
    void childrenChanged();
    void dragChanged();
    void flyingChanged();
    void frame();
    void animatingChanged();
    void spacingChanged();
    void measurerChanged();
    // After every change of the committed list.
    void update();

private:
    template <typename Step> void step(Step run);
    void notify(bool wasFlying, bool wasAnimating, int wasDrag);
    SuperGridLogic::Measure measure() const;

    std::unique_ptr<SuperGridLogic> logic_;
    SuperGridLogic::Id nextId_ = 1;
    qreal mainAxisSpacing_ = 0;
    qreal crossAxisSpacing_ = 0;
    QJSValue measurer_;
};

} // namespace quenzit
