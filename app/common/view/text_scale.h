#pragma once

#include <algorithm>
#include <optional>

namespace quenzit {

// The factor of a text-size setting given in percent (100 = unchanged); 1.0 when the setting is
// absent or not a positive percentage.
double textScaleFactorFromPercent(std::optional<long long> percent);

// The text scale the platform asks for: on Windows the accessibility setting "Make text bigger"
// (HKCU\SOFTWARE\Microsoft\Accessibility, TextScaleFactor, 100 to 225 percent). Other desktops
// have no separate text scale here; their display scaling reaches the views through Qt, so 1.0.
double platformTextScaleFactor();

// The platform's text scale factor as read at the first call, then fixed for the run. The theme
// uses it while the user's own text scale is switched off.
double defaultTextScaleFactor();

// Lengths that follow the user's text scale (0.8 to 1.4) at half its strength: `ap` grows and
// shrinks (0.9x to 1.2x), `mAp` only shrinks, so paddings never blow up with large text.
constexpr double kMinTextScale = 0.8;
constexpr double kMaxTextScale = 1.4;

constexpr double clampTextScale(double textScaleFactor)
{
    return std::clamp(textScaleFactor, kMinTextScale, kMaxTextScale);
}
constexpr double scaleFactor(double textScaleFactor)
{
    return (clampTextScale(textScaleFactor) - 1) * 0.5 + 1;
}
constexpr double ap(double length, double textScaleFactor)
{
    return length * scaleFactor(textScaleFactor);
}
constexpr double mAp(double length, double textScaleFactor)
{
    return length * std::min(scaleFactor(textScaleFactor), 1.0);
}

struct EdgeInsets {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// The content's insets: a top inset taller than 30 % of the view (a system bar reported far too
// tall) is cut to 20; the other sides stay.
constexpr EdgeInsets contentViewPadding(EdgeInsets padding, double viewHeight)
{
    if (padding.top > viewHeight * 0.3)
        padding.top = 20;
    return padding;
}

// Layout constants, in logical pixels.
constexpr double kHeaderHeight = 40;
// Blur of translucent surfaces: a Gaussian sigma on both axes, edges clamped.
constexpr double kCommonFilterSigma = 5;

constexpr EdgeInsets baseInfoEdgeInsets(double textScaleFactor)
{
    const double inset = mAp(16, textScaleFactor);
    return {inset, inset, inset, inset};
}
constexpr EdgeInsets listHeaderPadding(double textScaleFactor)
{
    return {
        mAp(16, textScaleFactor), mAp(24, textScaleFactor), mAp(8, textScaleFactor), mAp(8, textScaleFactor)};
}
// Height of a dashboard card spanning `rows` grid rows.
constexpr double getWidgetHeight(double rows, double textScaleFactor)
{
    return std::max(
        rows * (ap(80, textScaleFactor) + mAp(14, textScaleFactor)) - mAp(14, textScaleFactor), 0.0);
}

} // namespace quenzit
