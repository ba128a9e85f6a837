#pragma once

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// Placement of a card grid: equal-width columns, each child spanning whole columns and keeping
// its own height, packed in list order into the free place nearest the top (leftmost first).
// Each column keeps only its bottom, so a gap under a wider child is never filled later.
namespace grid {

// Column bottoms within this of each other count as one level: a little over one logical pixel.
inline constexpr double kLevelTolerance = 1.0000000001;

// The first column of a run and the y where a child starts.
struct Origin {
    int crossAxisIndex = 0;
    double mainAxisOffset = std::numeric_limits<double>::infinity();
    friend bool operator==(const Origin&, const Origin&) = default;
};

// The child's layout data inside the grid.
struct GridParentData {
    QPointF offset;
    std::optional<int> crossAxisCellCount;
    std::optional<int> mainAxisCellCount; // carried, never used by the layout
    friend bool operator==(const GridParentData&, const GridParentData&) = default;
    std::string toString() const;
};

// The nearest-the-top, leftmost run of `span` free columns.
Origin getOrigin(const std::vector<double>& columnBottoms, int span);

struct Placement {
    std::vector<QPointF> offsets;
    std::vector<double> widths; // the width each child is laid out at
    QSizeF contentSize;
    QSizeF size; // the content size within the constraints
    bool overflow = false; // the content does not fit: painted clipped
};

struct GridParams {
    int crossAxisCount = 1;
    double mainAxisSpacing = 0;
    double crossAxisSpacing = 0;
};

double stride(double maxWidth, const GridParams& params);
int clampSpan(std::optional<int> span, int crossAxisCount);

// Lays the children out; `heightFor(i, width)` lays child i out at a fixed width and gives the
// height it chooses. Constraints: the grid is W wide at most, heights between min and max.
Placement computeSize(const std::vector<std::optional<int>>& spans, const GridParams& params, double maxWidth,
    double minHeight, double maxHeight, const std::function<double(int index, double width)>& heightFor);

// A grid entry: its column span and its content; `wrap` keeps the span around new content.
template <typename T> struct GridEntry {
    int crossAxisCellCount = 1;
    T child;

    template <typename Builder> auto wrap(Builder builder) const
    {
        using U = decltype(builder(child));
        return GridEntry<U> {crossAxisCellCount, builder(child)};
    }
};

} // namespace grid
} // namespace quenzit
