/*
 * Paints a donut ring partway between two data sets. The setters store a value and schedule a
 * repaint, and paint() does the work: it samples the interpolation at progress_, lets donutArcs()
 * fit the arcs to the item, and strokes them in order. New data drops the interpolation, while
 * progress and stroke changes reuse it.
 */
#include "donut_chart_painter_item.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QVariantMap>

#include <numbers>

namespace quenzit {

namespace {
std::vector<DonutChartData> itemsOf(const QVariantList& list)
{
    std::vector<DonutChartData> items;
    items.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant& entry : list) {
        const QVariantMap map = entry.toMap();
        const QColor color = map.value(QStringLiteral("color")).value<QColor>();
        items.emplace_back(map.value(QStringLiteral("value")).toDouble(), color.rgba());
    }
    return items;
}

// QPainter's arcs run anticlockwise from three o'clock, in degrees.
double degrees(double radians)
{
    // The minus turns clockwise angles into Qt's direction: pi / 2 becomes -90, which is six
    // o'clock.
    return -radians * 180 / std::numbers::pi;
}
} // namespace

DonutChartPainterItem::DonutChartPainterItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void DonutChartPainterItem::restart()
{
    // The rebuild waits for paint(), so setting both lists before the next frame builds the
    // interpolation once.
    interpolation_.reset();
    update();
    emit dataChanged();
}

void DonutChartPainterItem::setOldData(const QVariantList& data)
{
    oldData_ = data;
    restart();
}

void DonutChartPainterItem::setNewData(const QVariantList& data)
{
    newData_ = data;
    restart();
}

void DonutChartPainterItem::setProgress(qreal progress)
{
    if (progress_ == progress)
        return;
    progress_ = progress;
    update();
    emit progressChanged();
}

void DonutChartPainterItem::setStroke(qreal stroke)
{
    if (stroke_ == stroke)
        return;
    stroke_ = stroke;
    update();
    emit strokeChanged();
}

void DonutChartPainterItem::paint(QPainter* painter)
{
    if (!interpolation_)
        interpolation_.emplace(itemsOf(oldData_), itemsOf(newData_));
    const DonutArcs ring = donutArcs(interpolation_->at(progress_), width(), height(), stroke_);
    paintedArcs_ = static_cast<int>(ring.arcs.size());
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen;
    pen.setWidthF(stroke_);
    pen.setCapStyle(Qt::RoundCap);
    // The pen straddles this outline: a diameter of 90 with a stroke of 10 reaches 45 + 5 = 50
    // from the centre.
    const QRectF circle(
        width() / 2 - ring.diameter / 2, height() / 2 - ring.diameter / 2, ring.diameter, ring.diameter);
    for (const DonutArc& arc : ring.arcs) {
        pen.setColor(QColor::fromRgba(arc.color));
        painter->setPen(pen);
        // A path keeps sweeps far below a sixteenth of a degree, which still show as a dot.
        QPainterPath path;
        // Without this move, arcTo() would first draw a line from the path's origin to the start
        // of the arc.
        path.arcMoveTo(circle, degrees(arc.start));
        path.arcTo(circle, degrees(arc.start), degrees(arc.sweep));
        painter->drawPath(path);
    }
    emit painted();
}

} // namespace quenzit
