/*
 * Lays out a row of equal segments with separators and answers hit, drag and thumb questions about
 * it. Label measures and constraints give one common width, from which layoutRow places the
 * children; the hit and thumb functions then read that RowLayout. Only ThumbSlide keeps state
 * between calls: the rectangle it returned last and the tween in progress.
 */
#include "common/view/segmented_control_layout.h"

#include <algorithm>
#include <cmath>

namespace quenzit::segmented {

namespace {

int countOf(const std::vector<SegmentMeasure>& segments)
{
    // An empty list counts as one segment, so the divisions by this count are defined and a laid
    // out row has at least one child.
    return std::max<int>(1, static_cast<int>(segments.size()));
}

template <typename Get> double largest(const std::vector<SegmentMeasure>& segments, Get get)
{
    double result = 0;
    for (const SegmentMeasure& segment : segments)
        result = std::max(result, get(segment));
    return result;
}

} // namespace

double totalSeparatorWidth(int segmentCount)
{
    return kSeparatorWidth * std::max(0, segmentCount - 1);
}

double maxChildWidth(const std::vector<SegmentMeasure>& segments, const Constraints& constraints)
{
    const int n = countOf(segments);
    const double separators = totalSeparatorWidth(n);
    // Separators are taken off before sharing. For labels 50 and 30 wide and a maximum of 101, the
    // minimum's share is -0.5, the wider label raises it to 70, and the maximum's share (101 - 1)
    // / 2 cuts it to 50.
    double width = (constraints.minWidth - separators) / n;
    for (const SegmentMeasure& segment : segments)
        width = std::max(width, segment.maxIntrinsicWidth + kSegmentExtraWidth);
    // Applied after the labels so the maximum wins; an unbounded maximum is infinite and changes
    // nothing.
    width = std::min(width, (constraints.maxWidth - separators) / n);
    return std::max(width, 0.0);
}

std::vector<double> childWidths(const std::vector<SegmentMeasure>& segments, const Constraints& constraints)
{
    return std::vector<double>(
        static_cast<std::size_t>(countOf(segments)), maxChildWidth(segments, constraints));
}

double maxChildHeight(const std::vector<SegmentMeasure>& segments)
{
    return std::max(
        kMinRowHeight, largest(segments, [](const SegmentMeasure& s) { return s.maxIntrinsicHeight; }));
}

double minIntrinsicWidth(const std::vector<SegmentMeasure>& segments)
{
    const int n = countOf(segments);
    // Every segment is as wide as the widest, so the largest label is multiplied by the count
    // instead of summing the labels.
    return (largest(segments, [](const SegmentMeasure& s) { return s.minIntrinsicWidth; })
               + kSegmentExtraWidth)
        * n
        + totalSeparatorWidth(n);
}

double maxIntrinsicWidth(const std::vector<SegmentMeasure>& segments)
{
    const int n = countOf(segments);
    return (largest(segments, [](const SegmentMeasure& s) { return s.maxIntrinsicWidth; })
               + kSegmentExtraWidth)
        * n
        + totalSeparatorWidth(n);
}

double minIntrinsicHeight(const std::vector<SegmentMeasure>& segments)
{
    return std::max(
        kMinRowHeight, largest(segments, [](const SegmentMeasure& s) { return s.minIntrinsicHeight; }));
}

double maxIntrinsicHeight(const std::vector<SegmentMeasure>& segments)
{
    return maxChildHeight(segments);
}

std::optional<double> baseline(const std::vector<SegmentMeasure>& segments)
{
    std::optional<double> result;
    for (const SegmentMeasure& segment : segments) {
        // The smallest value is the highest baseline, as y grows downwards. Segments without one
        // are skipped, and the result stays empty if none has any.
        if (segment.baseline && (!result || *segment.baseline < *result))
            result = segment.baseline;
    }
    return result;
}

QSizeF constrain(QSizeF size, const Constraints& constraints)
{
    // std::clamp needs its lower bound not to exceed the upper one, so a maximum below the minimum
    // is raised to it and the minimum wins.
    return {
        std::clamp(size.width(), constraints.minWidth, std::max(constraints.minWidth, constraints.maxWidth)),
        std::clamp(
            size.height(), constraints.minHeight, std::max(constraints.minHeight, constraints.maxHeight))};
}

QSizeF computeOverallSize(const std::vector<SegmentMeasure>& segments, const Constraints& constraints)
{
    const std::vector<double> widths = childWidths(segments, constraints);
    double width = totalSeparatorWidth(countOf(segments));
    for (double w : widths)
        width += w;
    return constrain({width, maxChildHeight(segments)}, constraints);
}

RowLayout layoutRow(const std::vector<SegmentMeasure>& segments, const Constraints& constraints)
{
    const std::vector<double> widths = childWidths(segments, constraints);
    const double height = maxChildHeight(segments);
    const int n = countOf(segments);
    RowLayout row;
    double x = 0;
    // Even i is segment i / 2, odd i a separator. Two segments 50 wide put the children at x 0, 50
    // and 51.
    for (int i = 0; i < 2 * n - 1; ++i) {
        const double width = i % 2 == 0 ? widths[static_cast<std::size_t>(i / 2)] : kSeparatorWidth;
        row.children.push_back({{x, 0}, {width, height}});
        x += width;
    }
    // The size is constrained while the children are not, so a large minimum height makes the row
    // taller than its children.
    row.size = computeOverallSize(segments, constraints);
    return row;
}

int closestSegmentIndex(const RowLayout& row, double x)
{
    const int n = row.segmentCount();
    int k = 0;
    for (; k < n; ++k) {
        const QRectF box = row.segmentBox(k);
        // The clamped value is at least x exactly when x is not beyond the right edge, so points
        // left of the box match too. With boxes 0 to 50 and 51 to 101, x = 50.5 gives 1, and x =
        // 500 ends the loop at 2, which is cut to 1.
        if (std::clamp(x, box.left(), box.right()) >= x)
            break;
    }
    return std::min(k, n - 1);
}

std::optional<int> hitChild(const RowLayout& row, QPointF point)
{
    for (int i = static_cast<int>(row.children.size()) - 1; i >= 0; --i) {
        const QRectF box = row.children[static_cast<std::size_t>(i)].box();
        // Left and top edges belong to the box, right and bottom ones do not, so neighbours never
        // both claim a shared edge.
        const bool inside = point.x() >= box.left() && point.x() < box.right() && point.y() >= box.top()
            && point.y() < box.bottom();
        if (!inside)
            continue;
        if (i % 2 == 1) {
            const double y = point.y() - box.top();
            // In a 28 high row a separator answers from y = 5 up to but not including 23.
            if (y < kSeparatorGap || y >= box.height() - kSeparatorGap)
                return std::nullopt;
        }
        // This is a child index, not a segment index: segment k is child 2k.
        return i;
    }
    return std::nullopt;
}

SegmentLocation locationOf(int visualIndex, int segmentCount)
{
    // Tested first, so the sole segment of a row counts as leftmost.
    if (visualIndex == 0)
        return SegmentLocation::leftmost;
    if (visualIndex == segmentCount - 1)
        return SegmentLocation::rightmost;
    return SegmentLocation::inbetween;
}

QRectF thumbTarget(const RowLayout& row, int visualIndex)
{
    return row.segmentBox(visualIndex).adjusted(-kThumbInset, 0, kThumbInset, 0);
}

std::optional<QRectF> moveThumbRectInBound(const std::optional<QRectF>& rect, const RowLayout& row)
{
    if (!rect || row.children.empty())
        return std::nullopt;
    const QRectF first = row.children.front().box();
    const QRectF last = row.children.back().box();
    // The extra 1 matches the amount by which thumbTarget widens a box, so a thumb resting on an
    // outer segment is not trimmed.
    const double left = std::max(rect->left(), first.left() - 1);
    const double right = std::min(rect->right(), last.right() + 1);
    return QRectF(QPointF(left, first.top()), QPointF(right, first.top() + first.height()));
}

QRectF scaledThumb(const QRectF& rect, double scale, SegmentLocation location)
{
    const double width = rect.width() * scale;
    const double height = rect.height() * scale;
    // Half of the lost width. A 100 wide thumb at scale 0.95 becomes 95 wide and shifts by 2.5; on
    // the leftmost segment the centre moves left by that much, leaving the left edge in place.
    const double shift = (rect.width() - width) / 2;
    QPointF centre = rect.center();
    if (location == SegmentLocation::leftmost)
        centre.rx() -= shift;
    else if (location == SegmentLocation::rightmost)
        centre.rx() += shift;
    return {centre.x() - width / 2, centre.y() - height / 2, width, height};
}

bool hasDraggedTooFar(QSizeF box, QPointF position)
{
    const double w = box.width();
    const double h = box.height();
    // The distance outside the box on this axis, 0 within it. For width 100 and x = 130 it is 80 -
    // 50 = 30.
    const double dx = std::max(std::abs(position.x() - w / 2) - w / 2, 0.0);
    const double dy = std::max(std::abs(position.y() - h / 2) - h / 2, 0.0);
    // Comparing squares avoids a root. Distances 30 and 40 give 2500, which is not greater than
    // 2500, so exactly 50 is still near enough.
    return dx * dx + dy * dy > kDragTooFar * kDragTooFar;
}

QRectF ThumbSlide::Tween::at(double t) const
{
    // Rescales the rest of the run to 0..1: a start of 0.4 at t = 0.7 gives 0.5. A start at 1 has
    // no rest left, so it goes straight to the end and avoids dividing by zero.
    const double local
        = intervalStart >= 1 ? 1 : std::clamp((t - intervalStart) / (1 - intervalStart), 0.0, 1.0);
    auto lerp = [local](double a, double b) { return a + (b - a) * local; };
    return QRectF(QPointF(lerp(begin.left(), end.left()), lerp(begin.top(), end.top())),
        QPointF(lerp(begin.right(), end.right()), lerp(begin.bottom(), end.bottom())));
}

std::optional<QRectF> ThumbSlide::paintRect(
    const RowLayout& row, std::optional<int> highlightedIndex, double controllerValue, bool running)
{
    if (!highlightedIndex || *highlightedIndex < 0 || *highlightedIndex >= row.segmentCount()) {
        current_.reset();
        return std::nullopt;
    }
    const QRectF target = thumbTarget(row, *highlightedIndex);
    // With no earlier rectangle the slide starts on its target, so a newly shown thumb appears
    // there without moving.
    auto start = [&] { return moveThumbRectInBound(current_, row).value_or(target); };
    if (!running)
        tween_.reset();
    else if (!tween_)
        tween_ = Tween {start(), target, 0};
    else if (tween_->end != target)
        tween_ = Tween {start(), target, controllerValue};
    current_ = tween_ ? tween_->at(controllerValue) : target;
    return current_;
}

} // namespace quenzit::segmented
