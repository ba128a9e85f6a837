#pragma once

#include "common/view/segmented_control_layout.h"
#include "common/view/spring_simulation.h"
#include "common/view/tab_bar_interaction.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenzit {

// The segmented tab bar's row in one item: it lays its segment children out (those carrying a
// `segmentIndex` property, in that order, 1 apart for the separators), paints the thumb behind
// them, and takes pointer-down on a segment or a separator's inner part for the bar's gestures
// (none while a thumb drag runs). The thumb's slide and scale move on `advance` (one call per
// frame): a frame only repaints, it never lays out again.
//
// Indexes are positions in the caller's list; with `rightToLeft` the first one is drawn rightmost.
class SegmentedControlItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(SegmentedControl)
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QVariantList disabledIndexes READ disabledIndexes WRITE setDisabledIndexes NOTIFY
            disabledIndexesChanged)
    Q_PROPERTY(QColor thumbColor READ thumbColor WRITE setThumbColor NOTIFY thumbColorChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY rightToLeftChanged)
    // The outer box's height, when the bar is taller than its row (the straying distance).
    Q_PROPERTY(qreal boxHeight READ boxHeight WRITE setBoxHeight NOTIFY boxHeightChanged)
    Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY stateChanged)
    Q_PROPERTY(int pressedIndex READ pressedIndex NOTIFY stateChanged)
    Q_PROPERTY(bool thumbDragging READ thumbDragging NOTIFY stateChanged)
    Q_PROPERTY(qreal thumbScale READ thumbScale NOTIFY frame)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    // For tests: the rectangle the last paint drew the thumb at (before scaling; empty when none),
    // and how many layouts and paints ran.
    Q_PROPERTY(QRectF thumbRect READ thumbRect NOTIFY painted)
    Q_PROPERTY(int layoutCount READ layoutCount NOTIFY laidOut)
    Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)

public:
    explicit SegmentedControlItem(QQuickItem* parent = nullptr);
    ~SegmentedControlItem() override;

    int count() const { return count_; }
    void setCount(int count);
    int selectedIndex() const { return interaction_->selectedValue().value_or(-1); }
    void setSelectedIndex(int index);
    QVariantList disabledIndexes() const { return disabled_; }
    void setDisabledIndexes(const QVariantList& indexes);
    QColor thumbColor() const { return thumbColor_; }
    void setThumbColor(const QColor& color);
    bool rightToLeft() const { return rtl_; }
    void setRightToLeft(bool rtl);
    qreal boxHeight() const { return boxHeight_; }
    void setBoxHeight(qreal height);

    int highlightedIndex() const { return interaction_->highlighted().value_or(-1); }
    int pressedIndex() const { return interaction_->pressed().value_or(-1); }
    bool thumbDragging() const { return interaction_->isThumbDragging(); }
    qreal thumbScale() const { return thumbScale_.value(); }
    bool animating() const { return slide_.isRunning() || thumbScale_.isRunning(); }
    QRectF thumbRect() const { return slideState_.currentThumbRect().value_or(QRectF()); }
    int layoutCount() const { return layoutCount_; }
    int paintCount() const { return paintCount_; }

    // Moves the slide and the scale on by one frame's time and repaints.
    Q_INVOKABLE void advance(qreal seconds);
    Q_INVOKABLE void accessibilityTap(int index);
    Q_INVOKABLE int segmentAt(qreal x) const;

    void paint(QPainter* painter) override;

signals:
    void countChanged();
    void selectedIndexChanged();
    void disabledIndexesChanged();
    void thumbColorChanged();
    void rightToLeftChanged();
    void boxHeightChanged();
    void stateChanged();
    void animatingChanged();
    void frame();
    void painted();
    void laidOut();
    // The user asks for the value at this index.
    void valueRequested(int index);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void updatePolish() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent* event) override;
    void touchUngrabEvent() override;

private:
    std::vector<QQuickItem*> segmentItems() const;
    void watch(QQuickItem* item);
    void relayout();
    std::optional<int> visualHighlight() const;
    void setAnimating(bool was);
    bool acceptsPress(QPointF position) const;

    int count_ = 1;
    QVariantList disabled_;
    QColor thumbColor_ = Qt::white;
    bool rtl_ = false;
    qreal boxHeight_ = 0;
    segmented::RowLayout row_;
    segmented::ThumbSlide slideState_;
    SpringRun slide_;
    SpringTween thumbScale_ {1};
    std::unique_ptr<TabBarInteraction> interaction_;
    int layoutCount_ = 0;
    int paintCount_ = 0;
    bool touchActive_ = false;
    int touchId_ = -1;
};

} // namespace quenzit
