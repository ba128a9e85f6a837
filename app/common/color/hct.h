#pragma once

#include "common/text/color_utils.h"

namespace quenzit {

// Colours in the HCT space: hue and chroma of CAM16 under standard viewing conditions, and tone,
// the CIE L* of the colour. Tone alone decides contrast, so schemes pick tones for contrast and
// hue and chroma for character.

// CIE L* (0 to 100) and relative luminance Y (0 to 100).
double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(Argb argb);
// The grey of that tone.
Argb argbFromLstar(double lstar);

// The WCAG contrast ratio of two tones, and of two colours (alpha ignored); 1 to 21.
double contrastRatioOfTones(double toneA, double toneB);
double contrastRatio(Argb a, Argb b);

// CIE L*a*b* under D65.
struct Lab {
    double l = 0;
    double a = 0;
    double b = 0;
};
Lab labFromArgb(Argb argb);

double sanitizeDegrees(double degrees);

class Hct {
public:
    static Hct fromArgb(Argb argb);
    // The sRGB colour of that hue and tone whose chroma is the requested one, or the highest the
    // sRGB gamut holds at that hue and tone. The tone is met exactly up to 8-bit rounding.
    static Hct from(double hue, double chroma, double tone);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    Argb toArgb() const { return m_argb; }

private:
    explicit Hct(Argb argb);

    double m_hue = 0;
    double m_chroma = 0;
    double m_tone = 0;
    Argb m_argb = 0xFF000000u;
};

// One hue and chroma at every tone.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma);
    static TonalPalette fromArgb(Argb argb);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    Argb tone(double tone) const { return hct(tone).toArgb(); }
    Hct hct(double tone) const { return Hct::from(m_hue, m_chroma, tone); }

    bool operator==(const TonalPalette&) const = default;

private:
    double m_hue;
    double m_chroma;
};

} // namespace quenzit
