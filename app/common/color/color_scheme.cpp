/*
 * Derives a complete colour scheme from one seed colour. makeScheme turns the seed into tonal
 * palettes according to the variant, ruleFor states for each role its palette, its starting tone
 * and the contrast it needs, and Resolver settles the tones, taking a role's background before the
 * role itself. generateColorScheme then asks each role's palette for the colour at the settled
 * tone. Only the fidelity and content variants use the temperature wheel. Tones run from 0 (black)
 * to 100 (white).
 */
#include "common/color/color_scheme.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <vector>

namespace quenzit {

namespace {

using Role = ColorRole;

// ---- contrast -------------------------------------------------------------------------------

double ratioOfYs(double a, double b)
{
    // The 5 added to both luminances, which run from 0 to 100, keeps the ratio finite on black:
    // white on black is 105 / 5 = 21, and equal luminances give 1.
    return (std::max(a, b) + 5.0) / (std::min(a, b) + 5.0);
}

// The darkest tone at least `ratio` lighter than `tone`, nudged up against 8-bit rounding; -1
// when none exists.
double lighter(double tone, double ratio)
{
    const double darkY = yFromLstar(tone);
    // The ratio formula solved for the lighter luminance: on black with ratio 4.5 this is 4.5 * 5
    // - 5 = 17.5.
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::abs(real - ratio) > 0.04) {
        return -1;
    }
    const double result = lstarFromY(lightY) + 0.4;
    // A luminance above white ends here as a tone over 100 and is refused; callers test for the -1
    // with `< 0`.
    return result < 0 || result > 100 ? -1 : result;
}

// The mirror of lighter: the lightest tone at least `ratio` darker than `tone`, or -1. From
// luminance 10 a ratio of 4.5 would need 15 / 4.5 - 5 = -1.67, which is below black, so none
// exists.
double darker(double tone, double ratio)
{
    const double lightY = yFromLstar(tone);
    const double darkY = (lightY + 5.0) / ratio - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::abs(real - ratio) > 0.04) {
        return -1;
    }
    const double result = lstarFromY(darkY) - 0.4;
    return result < 0 || result > 100 ? -1 : result;
}

bool prefersLightForeground(double tone)
{
    return std::round(tone) < 60.0;
}

// A tone for text on a background of `backgroundTone` that reaches `ratio`, or comes closest.
double foregroundTone(double backgroundTone, double ratio)
{
    const double lighterSafe = lighter(backgroundTone, ratio);
    const double darkerSafe = darker(backgroundTone, ratio);
    // An unreachable side falls back to pure white or black, and the ratios really reached then
    // decide. On tone 50 with ratio 4.5, white reaches only 105 / 23.4 = 4.48 while a tone near
    // 1.4 passes 4.5, so the dark one is chosen although light is preferred.
    const double lighterTone = lighterSafe < 0 ? 100.0 : lighterSafe;
    const double darkerTone = darkerSafe < 0 ? 0.0 : darkerSafe;
    const double lighterRatio = contrastRatioOfTones(lighterTone, backgroundTone);
    const double darkerRatio = contrastRatioOfTones(darkerTone, backgroundTone);
    if (prefersLightForeground(backgroundTone)) {
        // When both sides miss the ratio and lie within 0.1 of each other, the light one is kept,
        // so a tiny difference does not flip the text to dark.
        const bool negligible
            = std::abs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligible ? lighterTone : darkerTone;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darkerTone : lighterTone;
}

// ---- the seed's palettes --------------------------------------------------------------------

// Yellow-greens of low tone read as bile; they are lifted to a lighter tone.
Hct fixIfDisliked(const Hct& hct)
{
    const double hue = std::round(hct.hue());
    // The limits apply to rounded values, so tone 64.4 is lifted and 64.5 is not. Hue and chroma
    // are asked for unchanged; only the tone moves, to 70.
    const bool disliked
        = hue >= 90.0 && hue <= 111.0 && std::round(hct.chroma()) > 16.0 && std::round(hct.tone()) < 65.0;
    return disliked ? Hct::from(hct.hue(), hct.chroma(), 70.0) : hct;
}

// Colour temperature (warm to cool) around the seed's hue wheel at the seed's chroma and tone.
class Temperatures {
public:
    explicit Temperatures(const Hct& input)
        : m_input(input)
    {
        // This makes 361 entries, with 0 and 360 both present, so a hue of 359.5 or more, which
        // rounds to 360, still has an entry.
        for (int hue = 0; hue <= 360; ++hue) {
            m_byHue.push_back(Hct::from(hue, input.chroma(), input.tone()));
            m_tempByHue.push_back(raw(m_byHue.back()));
        }
        const double inputTemp = raw(input);
        std::size_t coldest = 0;
        std::size_t warmest = 0;
        for (std::size_t i = 1; i < m_byHue.size(); ++i) {
            coldest = m_tempByHue[i] < m_tempByHue[coldest] ? i : coldest;
            warmest = m_tempByHue[i] >= m_tempByHue[warmest] ? i : warmest;
        }
        m_coldest = m_byHue[coldest];
        m_coldestTemp = m_tempByHue[coldest];
        m_warmest = m_byHue[warmest];
        m_warmestTemp = m_tempByHue[warmest];
        // The seed can lie between whole degrees and be more extreme than the samples. Letting it
        // replace an end keeps its relative temperature within 0 to 1.
        if (inputTemp < m_coldestTemp) {
            m_coldest = input;
            m_coldestTemp = inputTemp;
        }
        if (inputTemp >= m_warmestTemp) {
            m_warmest = input;
            m_warmestTemp = inputTemp;
        }
    }

    // The colour across the wheel whose relative temperature mirrors the seed's.
    Hct complement() const
    {
        const double coldestHue = m_coldest.hue();
        const double warmestHue = m_warmest.hue();
        // The two extremes cut the wheel into two arcs. The search runs over the one the seed is
        // not on, going up in hue from startHue to endHue.
        const bool coldToWarm = isBetween(m_input.hue(), coldestHue, warmestHue);
        const double startHue = coldToWarm ? warmestHue : coldestHue;
        const double endHue = coldToWarm ? coldestHue : warmestHue;
        Hct answer = atHue(m_input.hue());
        // A seed at relative temperature 0.2 looks for 0.8. Of equally close hues the first one
        // met from startHue wins, as the test below is strict.
        const double wanted = 1.0 - relative(raw(m_input));
        double smallestError = 1000.0;
        for (int addend = 0; addend <= 360; ++addend) {
            const double hue = sanitizeDegrees(startHue + addend);
            if (!isBetween(hue, startHue, endHue)) {
                continue;
            }
            const auto index = static_cast<std::size_t>(std::lround(hue));
            const double error = std::abs(wanted - relative(m_tempByHue[index]));
            if (error < smallestError) {
                smallestError = error;
                answer = m_byHue[index];
            }
        }
        return answer;
    }

    // The hue wheel from the seed cut into `divisions` steps of equal temperature change.
    std::vector<Hct> analogousDivisions(int divisions) const
    {
        const int startHue = static_cast<int>(std::lround(m_input.hue()));
        std::vector<Hct> colors {atHue(startHue)};
        double lastTemp = relative(tempAt(startHue));
        double totalDelta = 0;
        // The first pass adds up the rises and falls of relative temperature around the wheel, so
        // stretches count by their change and not by their degrees.
        for (int i = 0; i < 360; ++i) {
            const double temp = relative(tempAt(startHue + i));
            totalDelta += std::abs(temp - lastTemp);
            lastTemp = temp;
        }
        const double step = totalDelta / divisions;
        double travelled = 0;
        lastTemp = relative(tempAt(startHue));
        for (int addend = 1; static_cast<int>(colors.size()) < divisions; ++addend) {
            const double temp = relative(tempAt(startHue + addend));
            travelled += std::abs(temp - lastTemp);
            const Hct& hct = atHue(startHue + addend);
            int extra = 1;
            // The list already holds the seed's hue, so its size is the number of steps that must
            // be travelled before the next colour is due. One degree can cross several steps,
            // hence the inner loop, which may add the same hue again.
            bool satisfied = travelled >= colors.size() * step;
            while (satisfied && static_cast<int>(colors.size()) < divisions) {
                colors.push_back(hct);
                satisfied = travelled >= (colors.size() + extra) * step;
                ++extra;
            }
            lastTemp = temp;
            // After a full turn the rest is filled with the last hue, so the list reaches
            // `divisions` entries even if rounding left the travel short. makeScheme relies on
            // this when it reads index 1.
            if (addend >= 360) {
                while (static_cast<int>(colors.size()) < divisions) {
                    colors.push_back(hct);
                }
            }
        }
        return colors;
    }

private:
    static double raw(const Hct& color)
    {
        const Lab lab = labFromArgb(color.toArgb());
        const double hue = sanitizeDegrees(std::atan2(lab.b, lab.a) * 180.0 / std::numbers::pi);
        const double chroma = std::hypot(lab.a, lab.b);
        // Warmth peaks at Lab hue 50, is lowest opposite at 230, and its swing grows with chroma.
        // A gray has chroma 0 and gives -0.5 whatever its hue.
        return -0.5
            + 0.02 * std::pow(chroma, 1.07)
            * std::cos(sanitizeDegrees(hue - 50.0) * std::numbers::pi / 180.0);
    }

    static bool isBetween(double angle, double a, double b)
    {
        // When a is not below b the range runs through 360: from 300 to 60 holds 350 and 20 but
        // not 200.
        return a < b ? a <= angle && angle <= b : a <= angle || angle <= b;
    }

    double relative(double temp) const
    {
        const double range = m_warmestTemp - m_coldestTemp;
        // A wheel without any temperature difference gets the middle value instead of a division
        // by zero.
        return range == 0 ? 0.5 : (temp - m_coldestTemp) / range;
    }

    static std::size_t wrap(int hue) { return static_cast<std::size_t>(((hue % 360) + 360) % 360); }
    // Unlike the overload for whole hues this does not wrap, so the hue must already lie in 0 to
    // 360.
    const Hct& atHue(double hue) const { return m_byHue[static_cast<std::size_t>(std::lround(hue))]; }
    const Hct& atHue(int hue) const { return m_byHue[wrap(hue)]; }
    double tempAt(int hue) const { return m_tempByHue[wrap(hue)]; }

    Hct m_input;
    std::vector<Hct> m_byHue;
    std::vector<double> m_tempByHue;
    // These copy m_input, which works only while it is declared before them.
    Hct m_coldest = m_input;
    Hct m_warmest = m_input;
    double m_coldestTemp = 0;
    double m_warmestTemp = 0;
};

double rotatedHue(double sourceHue, const std::array<double, 9>& hues, const std::array<double, 9>& rotations)
{
    // The hues are the borders of eight bands, and each band turns by the rotation at its lower
    // border; the ninth rotation is not read. For the vibrant variant a hue of 50 lies between 41
    // and 61, so the secondary turns by 15 to 65 and the tertiary by 30 to 80. A hue exactly on a
    // border stays as it is.
    for (std::size_t i = 0; i + 1 < hues.size(); ++i) {
        if (hues[i] < sourceHue && sourceHue < hues[i + 1]) {
            return sanitizeDegrees(sourceHue + rotations[i]);
        }
    }
    return sourceHue;
}

struct Scheme {
    Hct source;
    SchemeVariant variant;
    bool dark;
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    // Not derived from the seed: makeScheme leaves this default in place, so errors stay red under
    // every variant.
    TonalPalette error {25.0, 84.0};
};

Scheme makeScheme(const Hct& source, bool dark, SchemeVariant variant)
{
    const double h = source.hue();
    const double c = source.chroma();
    auto scheme = [&](TonalPalette p, TonalPalette s, TonalPalette t, TonalPalette n, TonalPalette nv) {
        return Scheme {source, variant, dark, p, s, t, n, nv};
    };
    // Each pair is a hue and a chroma. Sums such as h + 60 or h - 50 are not wrapped here, so
    // values outside 0 to 360 reach TonalPalette.
    switch (variant) {
    case SchemeVariant::tonalSpot:
        return scheme({h, 36}, {h, 16}, {h + 60, 24}, {h, 6}, {h, 8});
    case SchemeVariant::neutral:
        return scheme({h, 12}, {h, 8}, {h, 16}, {h, 2}, {h, 2});
    case SchemeVariant::monochrome:
        return scheme({h, 0}, {h, 0}, {h, 0}, {h, 0}, {h, 0});
    case SchemeVariant::vibrant: {
        constexpr std::array<double, 9> hues {0, 41, 61, 101, 131, 181, 251, 301, 360};
        constexpr std::array<double, 9> secondary {18, 15, 10, 12, 15, 18, 15, 12, 12};
        constexpr std::array<double, 9> tertiary {35, 30, 20, 25, 30, 35, 30, 25, 25};
        return scheme({h, 200}, {rotatedHue(h, hues, secondary), 24}, {rotatedHue(h, hues, tertiary), 32},
            {h, 10}, {h, 12});
    }
    case SchemeVariant::expressive: {
        constexpr std::array<double, 9> hues {0, 21, 51, 121, 151, 191, 271, 321, 360};
        constexpr std::array<double, 9> secondary {45, 95, 45, 20, 45, 90, 45, 45, 45};
        constexpr std::array<double, 9> tertiary {120, 120, 20, 45, 20, 15, 20, 120, 120};
        return scheme({h + 240, 40}, {rotatedHue(h, hues, secondary), 24},
            {rotatedHue(h, hues, tertiary), 32}, {h + 15, 8}, {h + 15, 12});
    }
    case SchemeVariant::fidelity:
    case SchemeVariant::content: {
        const Temperatures temperatures(source);
        const Hct tertiary = variant == SchemeVariant::fidelity ? temperatures.complement()
                                                                : temperatures.analogousDivisions(6)[1];
        // The secondary loses 32 chroma or half of it, whichever leaves more: 80 gives 48, 40
        // gives 20, and the two meet at 64.
        return scheme({h, c}, {h, std::max(c - 32.0, c * 0.5)},
            TonalPalette::fromArgb(fixIfDisliked(tertiary).toArgb()), {h, c / 8.0}, {h, c / 8.0 + 4.0});
    }
    case SchemeVariant::rainbow:
        return scheme({h, 48}, {h, 16}, {h + 60, 24}, {h, 0}, {h, 0});
    case SchemeVariant::fruitSalad:
        return scheme({h - 50, 48}, {h - 50, 36}, {h, 36}, {h, 10}, {h, 16});
    }
    return scheme({h, 36}, {h, 16}, {h + 60, 24}, {h, 6}, {h, 8});
}

// ---- roles ----------------------------------------------------------------------------------

enum class Source { primary, secondary, tertiary, neutral, neutralVariant, error };

// Two roles whose tones stay `delta` apart; the nearer one lies closer to the background.
struct TonePair {
    Role a;
    Role b;
    bool aLighterOnly; // false: a is the nearer one; true: a is the lighter one
    bool stayTogether;
};

// One role's recipe. Tone and background are plain function pointers, so the lambdas in ruleFor
// cannot capture and take what they need from the scheme. The default contrast of 1.0 is met by
// any two tones.
struct RoleRule {
    using Tone = double (*)(const Scheme&);
    using Background = Role (*)(const Scheme&); // null: drawn on nothing in particular

    RoleRule(Source source, Tone tone, bool isBackground = false, Background background = nullptr,
        std::optional<Role> secondBackground = {}, double contrast = 1.0, std::optional<TonePair> pair = {})
        : source(source)
        , tone(tone)
        , isBackground(isBackground)
        , background(background)
        , secondBackground(secondBackground)
        , contrast(contrast)
        , pair(pair)
    { }

    Source source;
    Tone tone;
    bool isBackground;
    Background background;
    std::optional<Role> secondBackground;
    double contrast; // the least contrast ratio against the background
    std::optional<TonePair> pair;
};

bool isFidelity(const Scheme& s)
{
    return s.variant == SchemeVariant::fidelity || s.variant == SchemeVariant::content;
}

bool isMonochrome(const Scheme& s)
{
    return s.variant == SchemeVariant::monochrome;
}

double pick(const Scheme& s, double darkTone, double lightTone)
{
    return s.dark ? darkTone : lightTone;
}

// The surface whose tone comes closest to the text: 24 in dark and 87 in light, the extremes among
// the surface roles. Text that reads on it reads on the other surfaces too, so the rules need just
// this one background.
Role highestSurface(const Scheme& s)
{
    return s.dark ? Role::surfaceBright : Role::surfaceDim;
}

template <Role R> Role on(const Scheme&)
{
    return R;
}

// The tone nearest `tone` (moving darker or lighter) at which the palette reaches its chroma.
double toneForChroma(double hue, double chroma, double tone, bool byDecreasingTone)
{
    double answer = tone;
    Hct closest = Hct::from(hue, chroma, tone);
    if (closest.chroma() >= chroma) {
        return answer;
    }
    double peak = closest.chroma();
    // Steps one tone at a time and stops once the chroma is within 0.4 of the goal or drops below
    // the peak seen, since past the peak further steps lead away from the goal. `closest` only
    // steers the loop; the answer is the last tone stepped to.
    while (closest.chroma() < chroma) {
        answer += byDecreasingTone ? -1.0 : 1.0;
        const Hct candidate = Hct::from(hue, chroma, answer);
        if (peak > candidate.chroma() || std::abs(candidate.chroma() - chroma) < 0.4) {
            break;
        }
        if (std::abs(candidate.chroma() - chroma) < std::abs(closest.chroma() - chroma)) {
            closest = candidate;
        }
        peak = std::max(peak, candidate.chroma());
    }
    return answer;
}

double primaryContainerTone(const Scheme& s)
{
    if (isFidelity(s)) {
        return s.source.tone();
    }
    return isMonochrome(s) ? pick(s, 85, 25) : pick(s, 30, 90);
}

double secondaryContainerTone(const Scheme& s)
{
    if (isMonochrome(s)) {
        return pick(s, 30, 85);
    }
    if (!isFidelity(s)) {
        return pick(s, 30, 90);
    }
    // A light scheme starts at 90 and searches darker, a dark one starts at 30 and searches
    // lighter, both moving toward the middle tones, where more chroma is possible.
    return toneForChroma(s.secondary.hue(), s.secondary.chroma(), pick(s, 30, 90), !s.dark);
}

double tertiaryContainerTone(const Scheme& s)
{
    if (isMonochrome(s)) {
        return pick(s, 60, 49);
    }
    if (!isFidelity(s)) {
        return pick(s, 30, 90);
    }
    return fixIfDisliked(s.tertiary.hct(s.source.tone())).tone();
}

// The table of rules, built anew per call and without state. The resolver follows the backgrounds
// named here recursively, so they must not form a circle; each chain ends at a role that has no
// background.
RoleRule ruleFor(Role role)
{
    constexpr double text = 7.0; // body text on its container
    constexpr double accent = 4.5; // accents and secondary text on surfaces
    // Both roles of a pair must name it in the same order, since each is resolved separately from
    // the same two rules. The first is the container, which stays nearer the background.
    auto pair = [](Role a, Role b) { return TonePair {a, b, false, false}; };
    auto fixedPair = [](Role a, Role b) { return TonePair {a, b, true, true}; };
    switch (role) {
    case Role::surface:
        return {Source::neutral, [](const Scheme& s) { return pick(s, 6, 98); }, true};
    case Role::surfaceDim:
        return {Source::neutral, [](const Scheme& s) { return pick(s, 6, 87); }, true};
    case Role::surfaceBright:
        return {Source::neutral, [](const Scheme& s) { return pick(s, 24, 98); }, true};
    case Role::surfaceContainerLowest:
        return {Source::neutral, [](const Scheme& s) { return pick(s, 4, 100); }, true};
    case Role::surfaceContainerLow:
        return {Source::neutral, [](const Scheme& s) { return pick(s, 10, 96); }, true};
    case Role::surfaceContainer:
        return {Source::neutral, [](const Scheme& s) { return pick(s, 12, 94); }, true};
    case Role::surfaceContainerHigh:
        return {Source::neutral, [](const Scheme& s) { return pick(s, 17, 92); }, true};
    case Role::surfaceContainerHighest:
        return {Source::neutral, [](const Scheme& s) { return pick(s, 22, 90); }, true};
    case Role::onSurface:
        return {Source::neutral, [](const Scheme& s) { return pick(s, 90, 10); }, false, highestSurface, {},
            text};
    case Role::onSurfaceVariant:
        return {Source::neutralVariant, [](const Scheme& s) { return pick(s, 80, 30); }, false,
            highestSurface, {}, accent};
    case Role::inverseSurface:
        return {Source::neutral, [](const Scheme& s) { return pick(s, 90, 20); }};
    case Role::onInverseSurface:
        return {Source::neutral, [](const Scheme& s) { return pick(s, 20, 95); }, false,
            on<Role::inverseSurface>, {}, text};
    case Role::outline:
        return {Source::neutralVariant, [](const Scheme& s) { return pick(s, 60, 50); }, false,
            highestSurface, {}, 3.0};
    case Role::outlineVariant:
        return {Source::neutralVariant, [](const Scheme& s) { return pick(s, 30, 80); }, false,
            highestSurface, {}, 1.0};
    case Role::shadow:
    case Role::scrim:
        return {Source::neutral, [](const Scheme&) { return 0.0; }};
    case Role::surfaceTint:
        return {Source::primary, [](const Scheme& s) { return pick(s, 80, 40); }, true};

    case Role::primary:
        // In a light scheme tone 40 on surfaceDim (87) gives about 75 / 16.25 = 4.6, just above
        // the 4.5 needed, so the tone stays. Raising the contrast or darkening surfaceDim would
        // start to move it.
        return {Source::primary,
            [](const Scheme& s) { return isMonochrome(s) ? pick(s, 100, 0) : pick(s, 80, 40); }, true,
            highestSurface, {}, accent, pair(Role::primaryContainer, Role::primary)};
    case Role::onPrimary:
        return {Source::primary,
            [](const Scheme& s) { return isMonochrome(s) ? pick(s, 10, 90) : pick(s, 20, 100); }, false,
            on<Role::primary>, {}, text};
    case Role::primaryContainer:
        return {Source::primary, primaryContainerTone, true, highestSurface, {}, 1.0,
            pair(Role::primaryContainer, Role::primary)};
    case Role::onPrimaryContainer:
        return {Source::primary,
            [](const Scheme& s) {
                if (isFidelity(s)) {
                    // Only a starting tone, taken from the container's unadjusted tone; compute
                    // then checks it against the settled one with the stricter 7.0.
                    return foregroundTone(primaryContainerTone(s), 4.5);
                }
                return isMonochrome(s) ? pick(s, 0, 100) : pick(s, 90, 10);
            },
            false, on<Role::primaryContainer>, {}, text};
    case Role::inversePrimary:
        // Dark and light tones are swapped against primary, because this sits on inverseSurface,
        // which is light in a dark scheme.
        return {Source::primary, [](const Scheme& s) { return pick(s, 40, 80); }, false,
            on<Role::inverseSurface>, {}, accent};

    case Role::secondary:
        return {Source::secondary, [](const Scheme& s) { return pick(s, 80, 40); }, true, highestSurface, {},
            accent, pair(Role::secondaryContainer, Role::secondary)};
    case Role::onSecondary:
        return {Source::secondary,
            [](const Scheme& s) { return isMonochrome(s) ? pick(s, 10, 100) : pick(s, 20, 100); }, false,
            on<Role::secondary>, {}, text};
    case Role::secondaryContainer:
        return {Source::secondary, secondaryContainerTone, true, highestSurface, {}, 1.0,
            pair(Role::secondaryContainer, Role::secondary)};
    case Role::onSecondaryContainer:
        return {Source::secondary,
            [](const Scheme& s) {
                if (!isFidelity(s)) {
                    return pick(s, 90, 10);
                }
                return foregroundTone(secondaryContainerTone(s), 4.5);
            },
            false, on<Role::secondaryContainer>, {}, text};

    case Role::tertiary:
        return {Source::tertiary,
            [](const Scheme& s) { return isMonochrome(s) ? pick(s, 90, 25) : pick(s, 80, 40); }, true,
            highestSurface, {}, accent, pair(Role::tertiaryContainer, Role::tertiary)};
    case Role::onTertiary:
        return {Source::tertiary,
            [](const Scheme& s) { return isMonochrome(s) ? pick(s, 10, 90) : pick(s, 20, 100); }, false,
            on<Role::tertiary>, {}, text};
    case Role::tertiaryContainer:
        return {Source::tertiary, tertiaryContainerTone, true, highestSurface, {}, 1.0,
            pair(Role::tertiaryContainer, Role::tertiary)};
    case Role::onTertiaryContainer:
        return {Source::tertiary,
            [](const Scheme& s) {
                if (isMonochrome(s)) {
                    return pick(s, 0, 100);
                }
                if (!isFidelity(s)) {
                    return pick(s, 90, 10);
                }
                return foregroundTone(tertiaryContainerTone(s), 4.5);
            },
            false, on<Role::tertiaryContainer>, {}, text};

    case Role::error:
        return {Source::error, [](const Scheme& s) { return pick(s, 80, 40); }, true, highestSurface, {},
            accent, pair(Role::errorContainer, Role::error)};
    case Role::onError:
        return {Source::error, [](const Scheme& s) { return pick(s, 20, 100); }, false, on<Role::error>, {},
            text};
    case Role::errorContainer:
        return {Source::error, [](const Scheme& s) { return pick(s, 30, 90); }, true, highestSurface, {}, 1.0,
            pair(Role::errorContainer, Role::error)};
    case Role::onErrorContainer:
        return {Source::error, [](const Scheme& s) { return pick(s, 90, 10); }, false,
            on<Role::errorContainer>, {}, text};

    case Role::primaryFixed:
        // Fixed roles start from tones that ignore dark or light; only the variant changes them.
        // The two tones are 10 apart, exactly the distance pairedTone demands, so it leaves both
        // as they are.
        return {Source::primary, [](const Scheme& s) { return isMonochrome(s) ? 40.0 : 90.0; }, true,
            highestSurface, {}, 1.0, fixedPair(Role::primaryFixed, Role::primaryFixedDim)};
    case Role::primaryFixedDim:
        return {Source::primary, [](const Scheme& s) { return isMonochrome(s) ? 30.0 : 80.0; }, true,
            highestSurface, {}, 1.0, fixedPair(Role::primaryFixed, Role::primaryFixedDim)};
    case Role::onPrimaryFixed:
        return {Source::primary, [](const Scheme& s) { return isMonochrome(s) ? 100.0 : 10.0; }, false,
            on<Role::primaryFixedDim>, Role::primaryFixed, text};
    case Role::onPrimaryFixedVariant:
        return {Source::primary, [](const Scheme& s) { return isMonochrome(s) ? 90.0 : 30.0; }, false,
            on<Role::primaryFixedDim>, Role::primaryFixed, accent};
    case Role::secondaryFixed:
        return {Source::secondary, [](const Scheme& s) { return isMonochrome(s) ? 80.0 : 90.0; }, true,
            highestSurface, {}, 1.0, fixedPair(Role::secondaryFixed, Role::secondaryFixedDim)};
    case Role::secondaryFixedDim:
        return {Source::secondary, [](const Scheme& s) { return isMonochrome(s) ? 70.0 : 80.0; }, true,
            highestSurface, {}, 1.0, fixedPair(Role::secondaryFixed, Role::secondaryFixedDim)};
    case Role::onSecondaryFixed:
        return {Source::secondary, [](const Scheme&) { return 10.0; }, false, on<Role::secondaryFixedDim>,
            Role::secondaryFixed, text};
    case Role::onSecondaryFixedVariant:
        // On the monochrome secondaryFixedDim, tone 70, a tone of 25 gives about 45.8 / 9.4 = 4.9,
        // whereas 30 would give 45.8 / 11.2 = 4.1 and miss 4.5.
        return {Source::secondary, [](const Scheme& s) { return isMonochrome(s) ? 25.0 : 30.0; }, false,
            on<Role::secondaryFixedDim>, Role::secondaryFixed, accent};
    case Role::tertiaryFixed:
        return {Source::tertiary, [](const Scheme& s) { return isMonochrome(s) ? 40.0 : 90.0; }, true,
            highestSurface, {}, 1.0, fixedPair(Role::tertiaryFixed, Role::tertiaryFixedDim)};
    case Role::tertiaryFixedDim:
        return {Source::tertiary, [](const Scheme& s) { return isMonochrome(s) ? 30.0 : 80.0; }, true,
            highestSurface, {}, 1.0, fixedPair(Role::tertiaryFixed, Role::tertiaryFixedDim)};
    case Role::onTertiaryFixed:
        return {Source::tertiary, [](const Scheme& s) { return isMonochrome(s) ? 100.0 : 10.0; }, false,
            on<Role::tertiaryFixedDim>, Role::tertiaryFixed, text};
    case Role::onTertiaryFixedVariant:
        return {Source::tertiary, [](const Scheme& s) { return isMonochrome(s) ? 90.0 : 30.0; }, false,
            on<Role::tertiaryFixedDim>, Role::tertiaryFixed, accent};
    }
    return {Source::neutral, [](const Scheme&) { return 0.0; }};
}

// Resolves every role's tone: its own tone, moved as far as its contrast against its background
// needs, kept out of the tones 50 to 59 where neither black nor white text reads well.
class Resolver {
public:
    explicit Resolver(const Scheme& scheme)
        : m_scheme(scheme)
    { }

    double tone(Role role)
    {
        // Each role is computed once. The reference survives the recursive calls inside compute
        // because a fixed array never moves its elements.
        auto& memo = m_tones[enumIndex(role)];
        if (!memo) {
            memo = compute(role, ruleFor(role));
        }
        return *memo;
    }

    const TonalPalette& palette(Source source) const
    {
        switch (source) {
        case Source::primary:
            return m_scheme.primary;
        case Source::secondary:
            return m_scheme.secondary;
        case Source::tertiary:
            return m_scheme.tertiary;
        case Source::neutral:
            return m_scheme.neutral;
        case Source::neutralVariant:
            return m_scheme.neutralVariant;
        case Source::error:
            return m_scheme.error;
        }
        return m_scheme.neutral;
    }

private:
    double compute(Role role, const RoleRule& own)
    {
        const Scheme& s = m_scheme;
        if (!own.background) {
            return own.tone(s);
        }
        const double backgroundTone = tone(own.background(s));
        // A paired role skips the steps below, since contrast, distance and the avoided band are
        // handled for both partners together.
        if (own.pair) {
            return pairedTone(role, *own.pair, backgroundTone);
        }
        double answer = own.tone(s);
        if (contrastRatioOfTones(backgroundTone, answer) < own.contrast) {
            answer = foregroundTone(backgroundTone, own.contrast);
        }
        if (own.isBackground && answer >= 50.0 && answer < 60.0) {
            answer = contrastRatioOfTones(49.0, backgroundTone) >= own.contrast ? 49.0 : 60.0;
        }
        if (!own.secondBackground) {
            return answer;
        }
        // Text on either of two backgrounds must read on both.
        const double secondTone = tone(*own.secondBackground);
        const double upper = std::max(backgroundTone, secondTone);
        const double lower = std::min(backgroundTone, secondTone);
        if (contrastRatioOfTones(upper, answer) >= own.contrast
            && contrastRatioOfTones(lower, answer) >= own.contrast) {
            return answer;
        }
        // A light tone must clear the lighter background and a dark one the darker, as these are
        // the harder cases.
        const double lightOption = lighter(upper, own.contrast);
        const double darkOption = darker(lower, own.contrast);
        // One background that prefers light text decides for light, with white as the last resort.
        // Monochrome onPrimaryFixed ends here: 100 on tone 40 gives 105 / 16.25 = 6.46, short of
        // 7, and no lighter tone exists, so it stays 100.
        if (prefersLightForeground(backgroundTone) || prefersLightForeground(secondTone)) {
            return lightOption < 0 ? 100.0 : lightOption;
        }
        if ((lightOption < 0) != (darkOption < 0)) {
            return lightOption < 0 ? darkOption : lightOption;
        }
        return darkOption < 0 ? 0.0 : darkOption;
    }

    double pairedTone(Role role, const TonePair& pair, double backgroundTone) const
    {
        constexpr double delta = 10.0;
        const Scheme& s = m_scheme;
        // With aLighterOnly the roles swap by scheme: in dark the darker b lies nearer the
        // background, in light the lighter a does. So primaryFixed (90) and primaryFixedDim (80)
        // keep their order in both.
        const bool aIsNearer = !pair.aLighterOnly || !s.dark;
        const Role nearer = aIsNearer ? pair.a : pair.b;
        const Role farther = aIsNearer ? pair.b : pair.a;
        const RoleRule nearerRule = ruleFor(nearer);
        const RoleRule fartherRule = ruleFor(farther);
        // The direction away from the background: lighter in a dark scheme, darker in a light one.
        // Multiplying a difference by it makes the wanted direction positive.
        const double expansion = s.dark ? 1.0 : -1.0;
        auto meet = [&](const RoleRule& each) {
            const double initial = each.tone(s);
            return contrastRatioOfTones(backgroundTone, initial) >= each.contrast
                ? initial
                : foregroundTone(backgroundTone, each.contrast);
        };
        double nearTone = meet(nearerRule);
        double farTone = meet(fartherRule);
        // The farther tone gives way first; the nearer one moves only if 0 or 100 stops it. In a
        // light scheme with container 45 and accent 40, the accent goes to 35. With container 5
        // the accent stops at 0, so the container moves to 10.
        if ((farTone - nearTone) * expansion < delta) {
            farTone = std::clamp(nearTone + delta * expansion, 0.0, 100.0);
            if ((farTone - nearTone) * expansion < delta) {
                nearTone = std::clamp(farTone - delta * expansion, 0.0, 100.0);
            }
        }
        // Takes the nearer tone out of 50 to 59 on the side away from the background and keeps the
        // distance: in a light scheme 55 and 40 become 49 and 39.
        auto moveBoth = [&] {
            if (expansion > 0) {
                nearTone = 60.0;
                farTone = std::max(farTone, nearTone + delta * expansion);
            } else {
                nearTone = 49.0;
                farTone = std::min(farTone, nearTone + delta * expansion);
            }
        };
        if (nearTone >= 50.0 && nearTone < 60.0) {
            moveBoth();
        } else if (farTone >= 50.0 && farTone < 60.0) {
            if (pair.stayTogether) {
                moveBoth();
            } else {
                // Only the farther tone is in the band here, and it moves on away from its
                // partner, so the distance between them grows.
                farTone = expansion > 0 ? 60.0 : 49.0;
            }
        }
        // Both tones are computed whichever role asked. The partner's own call arrives at the same
        // two tones because it runs on the same inputs.
        return role == nearer ? nearTone : farTone;
    }

    // Held by reference, so the scheme must outlive the resolver.
    const Scheme& m_scheme;
    std::array<std::optional<double>, enumCount<Role>()> m_tones {};
};

} // namespace

ColorScheme generateColorScheme(Argb seed, bool dark, SchemeVariant variant)
{
    const Scheme scheme = makeScheme(Hct::fromArgb(seed), dark, variant);
    Resolver resolver(scheme);
    ColorScheme result;
    result.dark = dark;
    for (Role role : enumValues<Role>()) {
        result.colors[enumIndex(role)] = resolver.palette(ruleFor(role).source).tone(resolver.tone(role));
    }
    return result;
}

ColorScheme toPureBlack(ColorScheme scheme, bool pureBlack)
{
    if (!pureBlack) {
        return scheme;
    }
    // Works on its own copy and does not look at `dark`, so using it only on dark schemes is up to
    // the caller. Other roles keep the tones settled against the former surfaces.
    const Argb container = scheme.color(ColorRole::surfaceContainer);
    scheme.colors[enumIndex(ColorRole::surface)] = 0xFF000000u;
    scheme.colors[enumIndex(ColorRole::surfaceContainer)] = darken(container);
    return scheme;
}

std::string colorText(Argb color)
{
    // Room for the '#', eight hex digits and the ending zero. Leading zeros are kept, so the text
    // always has nine characters: 0xFF000000 gives "#FF000000".
    char text[10];
    std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(color));
    return text;
}

} // namespace quenzit
