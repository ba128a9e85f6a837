#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quenzit {

// One segment of a donut chart. The stored value is the given value + 1, so a segment of 0
// still has a share of the ring.
class DonutChartData {
public:
    DonutChartData(double value, std::uint32_t argb);

    double storedValue() const { return value_; }
    std::uint32_t color() const { return color_; }
    std::size_t hash() const;
    QString toString() const;

    bool operator==(const DonutChartData&) const = default;

private:
    double value_;
    std::uint32_t color_;
};

// The list shown at `progress` of a change from `oldData` to `newData`: each value moves in
// log10 space (log10(x) + 1, 0 below 0.1), so values orders of magnitude apart move smoothly.
// Lists of different lengths, or an empty new list, give the new list unchanged.
std::vector<DonutChartData> interpolateDonut(
    const std::vector<DonutChartData>& oldData, const std::vector<DonutChartData>& newData, double progress);

// interpolateDonut for one change, computed once per progress value.
class DonutInterpolation {
public:
    DonutInterpolation(std::vector<DonutChartData> oldData, std::vector<DonutChartData> newData);

    const std::vector<DonutChartData>& at(double progress);
    int computations() const { return computations_; }

private:
    std::vector<DonutChartData> old_;
    std::vector<DonutChartData> new_;
    std::optional<double> cachedProgress_;
    std::vector<DonutChartData> cached_;
    int computations_ = 0;
};

struct DonutArc {
    double start = 0; // radians, clockwise from three o'clock (screen coordinates)
    double sweep = 0;
    std::uint32_t color = 0;

    bool operator==(const DonutArc&) const = default;
};

// The ring of a donut chart in a width × height area with the given stroke: the centre-line
// diameter, the gap each segment reserves (its two round caps plus 20 %), and one arc per
// segment with a positive sweep, the first starting half a gap clockwise of twelve o'clock.
// Nothing is drawn for no segments, a non-positive sum, or an area whose half side is below
// the stroke (no ring fits).
struct DonutArcs {
    double diameter = 0;
    double gap = 0;
    std::vector<DonutArc> arcs;
    std::vector<std::size_t> skipped; // indexes of segments without a sweep
};

DonutArcs donutArcs(const std::vector<DonutChartData>& items, double width, double height, double stroke);

// The side of the loading star: the smaller finite limit, the finite one, or 32 when neither is.
double loadingSide(double maxWidth, double maxHeight);

} // namespace quenzit
