#include "common/view/dialog_box.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

namespace {

// A size that is not a number (no layout yet) counts as nothing.
double lengthOrZero(double length)
{
    return std::isnan(length) ? 0 : length;
}

} // namespace

DialogBox commonDialogBox(double viewWidth, double viewHeight)
{
    const double width = std::clamp(lengthOrZero(viewWidth) - kDialogViewMargin, 0.0, kDialogMaxWidth);
    const double maxHeight = std::clamp(lengthOrZero(viewHeight) - kDialogViewMargin, 0.0, kDialogMaxHeight);
    return {width, maxHeight};
}

} // namespace quenzit
