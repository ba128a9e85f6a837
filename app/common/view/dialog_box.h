#pragma once

namespace quenzit {

// The content box of a common dialog for a view of the given size: as wide as the view less a
// 20 margin on each side, at most 300; as high as its content, at most the view's height less
// 40 and never above 500. Views smaller than the margins (the 0 by 0 size a window has before its
// first layout) give 0, never a negative limit.
struct DialogBox {
    double width = 0;
    double maxHeight = 0;

    bool operator==(const DialogBox&) const = default;
};

inline constexpr double kDialogViewMargin = 40;
inline constexpr double kDialogMaxWidth = 300;
inline constexpr double kDialogMaxHeight = 500;

DialogBox commonDialogBox(double viewWidth, double viewHeight);

} // namespace quenzit
