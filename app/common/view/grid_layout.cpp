/*
 * Packs children of differing heights into equal columns, tracking one bottom per column. For each
 * child computeSize limits the span, derives the width, asks heightFor for the height and lets
 * getOrigin pick the place, then raises the bottoms of the columns covered. Later children depend
 * on those bottoms, so list order decides the layout.
 */
#include "common/view/grid_layout.h"

#include <algorithm>
#include <cmath>

namespace quenzit::grid {

std::string GridParentData::toString() const
{
    auto text = [](const std::optional<int>& value) {
        return value ? std::to_string(*value) : std::string("null");
    };
    return "crossAxisCellCount=" + text(crossAxisCellCount) + "; mainAxisCellCount=" + text(mainAxisCellCount)
        + ";";
}

// Tries each column's bottom as a candidate level and looks for adjacent columns that are all free
// at it. With bottoms 100, 0, 0 and span 2, level 100 first gives column 0, then level 0 improves
// it to column 1. The span must be from 1 to the column count; a larger one finds no run and
// leaves the offset infinite.
Origin getOrigin(const std::vector<double>& columnBottoms, int span)
{
    const int n = static_cast<int>(columnBottoms.size());
    Origin best;
    for (int i = 0; i < n; ++i) {
        const double level = columnBottoms[static_cast<std::size_t>(i)];
        // Only a level lower by at least the tolerance replaces the best, so near ties stay with
        // the run found first.
        if (level > best.mainAxisOffset || std::abs(best.mainAxisOffset - level) < kLevelTolerance)
            continue;
        int start = 0;
        int length = 0;
        for (int j = 0; j < n && n - j >= span - length; ++j) {
            const double bottom = columnBottoms[static_cast<std::size_t>(j)];
            if (bottom < level || std::abs(bottom - level) < kLevelTolerance) {
                if (++length == span) {
                    best = {start, level};
                    break;
                }
            } else {
                length = 0;
                start = j + 1;
            }
        }
    }
    return best;
}

double stride(double maxWidth, const GridParams& params)
{
    // The added spacing makes up for the last column having none after it: width 320, spacing 10
    // and 3 columns give a stride of 110, so one column is 100 wide and a span of 2 is 210.
    return (maxWidth + params.crossAxisSpacing) / std::max(1, params.crossAxisCount);
}

int clampSpan(std::optional<int> span, int crossAxisCount)
{
    return std::clamp(span.value_or(1), 1, std::max(1, crossAxisCount));
}

Placement computeSize(const std::vector<std::optional<int>>& spans, const GridParams& params, double maxWidth,
    double minHeight, double maxHeight, const std::function<double(int index, double width)>& heightFor)
{
    const int n = std::max(1, params.crossAxisCount);
    const double columnStride = stride(maxWidth, params);
    std::vector<double> bottoms(static_cast<std::size_t>(n), 0.0);
    Placement placement;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const int span = clampSpan(spans[i], n);
        const double width = std::max(0.0, span * columnStride - params.crossAxisSpacing);
        const double height = heightFor ? heightFor(static_cast<int>(i), width) : 0;
        const Origin origin = getOrigin(bottoms, span);
        placement.offsets.emplace_back(origin.crossAxisIndex * columnStride, origin.mainAxisOffset);
        placement.widths.push_back(width);
        for (int c = origin.crossAxisIndex; c < origin.crossAxisIndex + span; ++c)
            bottoms[static_cast<std::size_t>(c)] = origin.mainAxisOffset + height + params.mainAxisSpacing;
    }
    const double tallest = *std::max_element(bottoms.begin(), bottoms.end());
    // Each bottom includes the spacing for a following child, so one spacing comes off the end.
    placement.contentSize = QSizeF(maxWidth, tallest - params.mainAxisSpacing);
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires.
    placement.size = QSizeF(
        maxWidth, std::clamp(placement.contentSize.height(), minHeight, std::max(minHeight, maxHeight)));
    placement.overflow = placement.size != placement.contentSize;
    return placement;
}

} // namespace quenzit::grid
