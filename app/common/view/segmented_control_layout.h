#pragma once

#include <QRectF>
#include <QSizeF>

#include <limits>
#include <optional>
#include <vector>

namespace quenzit {

// Geometry of the segmented tab bar's row: n equally wide segments at the even child positions
// and 1-wide separators between them (2n − 1 children, left to right).
namespace segmented {

inline constexpr double kMinRowHeight = 28;
inline constexpr double kSegmentExtraWidth = 20;
inline constexpr double kSeparatorWidth = 1;
inline constexpr double kSeparatorGap = 5; // the top and bottom of a separator take no hits
inline constexpr double kThumbInset = 1;
inline constexpr double kThumbRadius = 8;
inline constexpr double kThumbOutline = 0.5;
inline constexpr double kRowRadius = 9;
inline constexpr double kPressedThumbScale = 0.95;
inline constexpr double kDragTooFar = 50;
inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// The segment's place in the row, which decides where its label and the thumb scale from.
enum class SegmentLocation { leftmost, rightmost, inbetween };

struct Constraints {
    double minWidth = 0;
    double maxWidth = kUnbounded;
    double minHeight = 0;
    double maxHeight = kUnbounded;
};

// What the row knows of each segment's label (its largest intrinsic width and height; the label
// is measured at the heavier weight so the highlight never changes the layout).
struct SegmentMeasure {
    double maxIntrinsicWidth = 0;
    double maxIntrinsicHeight = 0;
    double minIntrinsicWidth = 0;
    double minIntrinsicHeight = 0;
    std::optional<double> baseline;
};

// Layout data of one child of the row: its offset (the row's children are linked in order).
struct ChildParentData {
    QPointF offset;
    QSizeF size;
    QRectF box() const { return {offset, size}; }
};

double totalSeparatorWidth(int segmentCount);
// The common segment width: at least the share of the minimum width, at least every label plus
// 20, at most the share of the maximum width (the upper bound wins), never below 0 — a bar
// narrower than its separators gets empty segments instead of negative ones.
double maxChildWidth(const std::vector<SegmentMeasure>& segments, const Constraints& constraints);
std::vector<double> childWidths(const std::vector<SegmentMeasure>& segments, const Constraints& constraints);
double maxChildHeight(const std::vector<SegmentMeasure>& segments);

double minIntrinsicWidth(const std::vector<SegmentMeasure>& segments);
double maxIntrinsicWidth(const std::vector<SegmentMeasure>& segments);
double minIntrinsicHeight(const std::vector<SegmentMeasure>& segments);
double maxIntrinsicHeight(const std::vector<SegmentMeasure>& segments);
// The highest baseline any child reports (the row's actual and dry baseline alike).
std::optional<double> baseline(const std::vector<SegmentMeasure>& segments);

struct RowLayout {
    std::vector<ChildParentData> children; // 2n − 1, segments at even positions
    QSizeF size;
    int segmentCount() const { return static_cast<int>(children.size() / 2) + 1; }
    QRectF segmentBox(int index) const { return children.at(static_cast<std::size_t>(index) * 2).box(); }
};

QSizeF constrain(QSizeF size, const Constraints& constraints);
QSizeF computeOverallSize(const std::vector<SegmentMeasure>& segments, const Constraints& constraints);
RowLayout layoutRow(const std::vector<SegmentMeasure>& segments, const Constraints& constraints);

// The visual index of the segment an x position belongs to: the first whose right edge is at or
// beyond x, the last one past the end. A separator's gap belongs to the segment on its right.
int closestSegmentIndex(const RowLayout& row, double x);
// The index of the child hit at a point, tried from the last to the first; a separator answers
// only inside its inner part. Empty when nothing is hit.
std::optional<int> hitChild(const RowLayout& row, QPointF point);

SegmentLocation locationOf(int visualIndex, int segmentCount);
// Where the thumb goes for a segment: its box widened by 1 on each side.
QRectF thumbTarget(const RowLayout& row, int visualIndex);
// Keeps an old thumb rectangle's horizontal extent inside the row and resets its vertical one.
std::optional<QRectF> moveThumbRectInBound(const std::optional<QRectF>& rect, const RowLayout& row);
// The thumb scaled by `scale`, keeping the outer edge of the leftmost and rightmost segments.
QRectF scaledThumb(const QRectF& rect, double scale, SegmentLocation location);

// Whether a pointer at (x, y) relative to the row lies more than 50 away from the bar's box.
bool hasDraggedTooFar(QSizeF box, QPointF position);

// The sliding thumb of one bar between paints: the rectangle drawn last (the start of the next
// slide) and the tween of the running slide.
class ThumbSlide {
public:
    // Drops the tween; the next paint of a running slide starts from the rectangle drawn last.
    void restart() { tween_.reset(); }
    // The thumb rectangle to draw (before scaling) for the highlighted visual index at the slide
    // controller's value; empty, and the last rectangle forgotten, when nothing is highlighted.
    std::optional<QRectF> paintRect(
        const RowLayout& row, std::optional<int> highlightedIndex, double controllerValue, bool running);
    const std::optional<QRectF>& currentThumbRect() const { return current_; }
    bool hasTween() const { return tween_.has_value(); }

private:
    struct Tween {
        QRectF begin;
        QRectF end;
        double intervalStart = 0; // the run's rest covers the whole way when retargeted mid-run
        QRectF at(double t) const;
    };
    std::optional<QRectF> current_;
    std::optional<Tween> tween_;
};

} // namespace segmented
} // namespace quenzit
