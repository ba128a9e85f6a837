#pragma once

#include "common/view/grid_layout.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

class CommonGridItem;

// One card of a CommonGrid: spans `crossAxisCellCount` columns; its content is made as wide as
// the cell and keeps its own height (the tallest child's).
class GridItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int crossAxisCellCount READ crossAxisCellCount WRITE setCrossAxisCellCount NOTIFY
            crossAxisCellCountChanged)

public:
    explicit GridItem(QQuickItem* parent = nullptr);

    int crossAxisCellCount() const { return parentData_.crossAxisCellCount.value_or(1); }
    void setCrossAxisCellCount(int count);
    const grid::GridParentData& parentData() const { return parentData_; }
    void setOffset(QPointF offset) { parentData_.offset = offset; }
    // "crossAxisCellCount=…; mainAxisCellCount=…;"
    Q_INVOKABLE QString parentDataText() const { return QString::fromStdString(parentData_.toString()); }

signals:
    void crossAxisCellCountChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void fitContent();

    grid::GridParentData parentData_;
};

// Cards in `crossAxisCount` equal columns (QML's own Grid is another thing): each GridItem child
// is placed by the grid placement of common/view/grid_layout.h, in child order. It lays out again
// only when a spacing, the count, a span, a card's height, the width or the children change; it
// clips only when the cards overflow its height.
class CommonGridItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(CommonGrid)
    Q_PROPERTY(int crossAxisCount READ crossAxisCount WRITE setCrossAxisCount NOTIFY crossAxisCountChanged)
    Q_PROPERTY(
        qreal mainAxisSpacing READ mainAxisSpacing WRITE setMainAxisSpacing NOTIFY mainAxisSpacingChanged)
    Q_PROPERTY(
        qreal crossAxisSpacing READ crossAxisSpacing WRITE setCrossAxisSpacing NOTIFY crossAxisSpacingChanged)
    Q_PROPERTY(bool overflow READ overflow NOTIFY laidOut)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY laidOut)
    Q_PROPERTY(int layoutCount READ layoutCount NOTIFY laidOut)

public:
    explicit CommonGridItem(QQuickItem* parent = nullptr);

    int crossAxisCount() const { return params_.crossAxisCount; }
    void setCrossAxisCount(int count);
    qreal mainAxisSpacing() const { return params_.mainAxisSpacing; }
    void setMainAxisSpacing(qreal spacing);
    qreal crossAxisSpacing() const { return params_.crossAxisSpacing; }
    void setCrossAxisSpacing(qreal spacing);
    bool overflow() const { return overflow_; }
    qreal contentHeight() const { return contentHeight_; }
    int layoutCount() const { return layoutCount_; }

    // Lays out now when a layout is due (tests and measuring callers).
    Q_INVOKABLE void layoutNow();
    void markNeedsLayout();

signals:
    void crossAxisCountChanged();
    void mainAxisSpacingChanged();
    void crossAxisSpacingChanged();
    void laidOut();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void relayout();
    void updateOverflow();

    grid::GridParams params_;
    bool overflow_ = false;
    qreal contentHeight_ = 0;
    int layoutCount_ = 0;
    bool dirty_ = true;
};

} // namespace quenzit
