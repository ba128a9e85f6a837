#pragma once

#include "common/text/color_utils.h"
#include "common/view/text_scale.h"

#include <map>
#include <optional>
#include <string>

namespace quenzit {

// The colours of the current scheme that derived colours start from.
struct SchemeColors {
    Argb primary = 0xFF000000u;
    std::optional<Argb> primaryContainer;
    Argb secondary = 0xFF000000u;
    std::optional<Argb> secondaryContainer;
    bool dark = false;
};

// The theme object of one theme build: derived colours cached for the build, and the effective
// text scale behind `ap` and `mAp`. A new build makes a new one with an empty cache.
class CommonTheme {
public:
    static CommonTheme of(SchemeColors scheme, double textScaleFactor)
    {
        return CommonTheme(scheme, textScaleFactor);
    }

    double textScaleFactor() const { return textScaleFactor_; }
    double ap(double length) const { return quenzit::ap(length, textScaleFactor_); }
    double mAp(double length) const { return quenzit::mAp(length, textScaleFactor_); }

    // The primary container (else primary) 0.3 of the way toward black, or white when dark.
    Argb darken3PrimaryContainer();
    // The secondary container (else secondary) 0.2 of the way toward black, or white when dark.
    Argb darken2SecondaryContainer();

private:
    CommonTheme(SchemeColors scheme, double textScaleFactor)
        : scheme_(scheme)
        , textScaleFactor_(clampTextScale(textScaleFactor))
    { }

    SchemeColors scheme_;
    double textScaleFactor_;
    std::map<std::string, Argb> colors_;
};

} // namespace quenzit
