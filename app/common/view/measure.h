#pragma once

#include <functional>
#include <map>
#include <string>

namespace quenzit {

// The text styles whose one-line heights list rows ask for while laying out.
enum class TextStyleRole { bodyMedium, bodyLarge, bodySmall, labelSmall, titleMedium, titleSmall };

// Text measuring for one theme build. The view side gives the measuring function (the height of
// the one-letter text "X" in a style at a text scale); the heights are measured once per build
// and then served from the cache. A new build makes a new Measure with an empty cache.
class Measure {
public:
    using MeasureHeight = std::function<double(TextStyleRole role, double textScaleFactor)>;

    static Measure of(MeasureHeight measureHeight, double textScaleFactor)
    {
        return Measure(std::move(measureHeight), textScaleFactor);
    }

    double textScaleFactor() const { return textScaleFactor_; }

    double bodyMediumHeight() { return height("bodyMediumHeight", TextStyleRole::bodyMedium); }
    double bodyLargeHeight() { return height("bodyLargeHeight", TextStyleRole::bodyLarge); }
    double bodySmallHeight() { return height("bodySmallHeight", TextStyleRole::bodySmall); }
    double labelSmallHeight() { return height("labelSmallHeight", TextStyleRole::labelSmall); }
    double titleMediumHeight() { return height("titleMediumHeight", TextStyleRole::titleMedium); }
    double titleSmallHeight() { return height("titleSmallHeight", TextStyleRole::titleSmall); }

private:
    Measure(MeasureHeight measureHeight, double textScaleFactor)
        : measureHeight_(std::move(measureHeight))
        , textScaleFactor_(textScaleFactor)
    { }

    double height(const std::string& name, TextStyleRole role);

    MeasureHeight measureHeight_;
    double textScaleFactor_;
    std::map<std::string, double> heights_;
};

} // namespace quenzit
