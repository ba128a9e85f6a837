#pragma once

#include "common/view/donut_chart.h"

#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quenzit {

// The ring of a donut chart at `progress` of the change from `oldData` to `newData` (lists of
// { value, color }): round-capped arcs of width `stroke`, shares interpolated in log space.
// Nothing is drawn when no ring fits (half the side below the stroke).
class DonutChartPainterItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(DonutChartPainter)
    Q_PROPERTY(QVariantList oldData READ oldData WRITE setOldData NOTIFY dataChanged)
    Q_PROPERTY(QVariantList newData READ newData WRITE setNewData NOTIFY dataChanged)
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(qreal stroke READ stroke WRITE setStroke NOTIFY strokeChanged)
    // How many arcs the last paint drew, for tests.
    Q_PROPERTY(int paintedArcs READ paintedArcs NOTIFY painted)

public:
    explicit DonutChartPainterItem(QQuickItem* parent = nullptr);

    QVariantList oldData() const { return oldData_; }
    void setOldData(const QVariantList& data);
    QVariantList newData() const { return newData_; }
    void setNewData(const QVariantList& data);
    qreal progress() const { return progress_; }
    void setProgress(qreal progress);
    qreal stroke() const { return stroke_; }
    void setStroke(qreal stroke);
    int paintedArcs() const { return paintedArcs_; }

    void paint(QPainter* painter) override;

signals:
    void dataChanged();
    void progressChanged();
    void strokeChanged();
    void painted();

private:
    void restart();

    QVariantList oldData_;
    QVariantList newData_;
    qreal progress_ = 0;
    qreal stroke_ = 10;
    int paintedArcs_ = 0;
    std::optional<DonutInterpolation> interpolation_;
};

} // namespace quenzit
