/*
 * Turns weighted, coloured segments into the arcs of a ring, and blends one list of segments into
 * another. DonutInterpolation holds both lists of a change and runs interpolateDonut when the
 * progress moves; donutArcs takes such a list and shares out the circle by stored value.
 */
#include "common/view/donut_chart.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace quenzit {

DonutChartData::DonutChartData(double value, std::uint32_t argb)
    : value_(value + 1)
    , color_(argb)
{ }

std::size_t DonutChartData::hash() const
{
    // Mixes the same two fields that equality compares, so equal segments hash alike.
    return std::hash<double> {}(value_) ^ std::hash<std::uint32_t> {}(color_);
}

QString DonutChartData::toString() const
{
    return QStringLiteral("DonutChartData{_value: ") + QString::number(value_) + QLatin1Char('}');
}

namespace {
const double kLogBaseInv = 1 / std::log(10.0);

double logLevel(double x)
{
    // At 0.1 the formula itself gives 0, so the cut-off joins it without a jump; 1 gives 1 and 10
    // gives 2.
    return x < 0.1 ? 0 : std::log(x) * kLogBaseInv + 1;
}
} // namespace

std::vector<DonutChartData> interpolateDonut(
    const std::vector<DonutChartData>& oldData, const std::vector<DonutChartData>& newData, double progress)
{
    if (newData.empty() || newData.size() != oldData.size())
        return newData;
    std::vector<DonutChartData> result;
    result.reserve(newData.size());
    for (std::size_t i = 0; i < newData.size(); ++i) {
        const double a = logLevel(oldData[i].storedValue());
        const double b = logLevel(newData[i].storedValue());
        const double s = a + (b - a) * progress;
        const double v = s <= 0 ? 0 : std::pow(10.0, s - 1);
        result.emplace_back(v, newData[i].color());
    }
    return result;
}

DonutInterpolation::DonutInterpolation(
    std::vector<DonutChartData> oldData, std::vector<DonutChartData> newData)
    : old_(std::move(oldData))
    , new_(std::move(newData))
{ }

const std::vector<DonutChartData>& DonutInterpolation::at(double progress)
{
    // An empty optional differs from any number, so the first call computes. The returned
    // reference shows other contents once a different progress is asked for.
    if (cachedProgress_ != progress) {
        cached_ = interpolateDonut(old_, new_, progress);
        cachedProgress_ = progress;
        ++computations_;
    }
    return cached_;
}

DonutArcs donutArcs(const std::vector<DonutChartData>& items, double width, double height, double stroke)
{
    DonutArcs ring;
    if (items.empty() || !(stroke > 0))
        return ring;
    double sum = 0;
    for (const DonutChartData& item : items)
        sum += item.storedValue();
    const double half = std::min(width / 2, height / 2);
    // Half at or above the stroke keeps the diameter no smaller than the stroke, so the asin
    // argument below stays within 1. The negated tests also turn NaN away.
    if (!(sum > 0) || !(half >= stroke))
        return ring;
    ring.diameter = (half - stroke / 2) * 2;
    ring.gap = 2 * std::asin(stroke / ring.diameter) * 1.2;
    // When the gaps alone use up the circle this is zero or negative, and segments with a positive
    // value then land in skipped.
    const double available = 2 * std::numbers::pi - static_cast<double>(items.size()) * ring.gap;
    double start = ring.gap / 2 - std::numbers::pi / 2;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double sweep = items[i].storedValue() / sum * available;
        if (!(sweep > 0)) {
            ring.skipped.push_back(i);
            continue;
        }
        ring.arcs.push_back({start, sweep, items[i].color()});
        start += sweep + ring.gap;
    }
    return ring;
}

double loadingSide(double maxWidth, double maxHeight)
{
    const bool width = std::isfinite(maxWidth);
    const bool height = std::isfinite(maxHeight);
    if (width && height)
        return std::min(maxWidth, maxHeight);
    if (width)
        return maxWidth;
    if (height)
        return maxHeight;
    return 32;
}

} // namespace quenzit
