/*
 * Converts between packed ARGB colours and the hue, chroma and tone of a colour, where hue and
 * chroma come from the CAM16 model and tone is L* taken from luminance. Measuring runs one way,
 * from channels through linear light and XYZ to CAM16 responses. Solving runs the same steps
 * backwards, searching for the lightness that gives the wanted luminance. Both directions share
 * one set of viewing conditions, so a constant changed on one side must be changed on the other.
 * All linear RGB, XYZ and luminance values are on a 0 to 100 scale.
 */
#include "common/color/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace quenzit {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// The middle row gives luminance, and findResultByJ repeats its weights. kXyzToSrgb is the inverse
// of this matrix, so the two must change together.
constexpr Mat3 kSrgbToXyz {{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};
constexpr Mat3 kXyzToSrgb {{
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
}};
constexpr Mat3 kXyzToCam16Rgb {{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};
constexpr Mat3 kCam16RgbToXyz {{
    {1.8620678, -1.0112547, 0.14918678},
    {0.38752654, 0.62144744, -0.00897398},
    {-0.01584150, -0.03412294, 1.0499644},
}};
constexpr Vec3 kWhitePoint {95.047, 100.0, 108.883};

Vec3 multiply(const Mat3& m, const Vec3& v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
        m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2], m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

double signum(double x)
{
    return x < 0 ? -1.0 : (x > 0 ? 1.0 : 0.0);
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// An 8-bit sRGB channel to linear light, 0 to 100.
double linearized(int channel)
{
    const double normalized = channel / 255.0;
    // Channels 0 to 10 take the straight segment: 10 / 255 is 0.0392, while 11 / 255 is 0.0431 and
    // takes the power curve.
    if (normalized <= 0.040449936) {
        return normalized / 12.92 * 100.0;
    }
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

int delinearized(double linear)
{
    const double normalized = linear / 100.0;
    const double encoded
        = normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    // The clamp absorbs values just outside the range, such as the 100.01 that findResultByJ still
    // accepts, which becomes 255.
    return std::clamp(static_cast<int>(std::lround(encoded * 255.0)), 0, 255);
}

Argb argbFromLinrgb(const Vec3& linrgb)
{
    return 0xFF000000u | (static_cast<Argb>(delinearized(linrgb[0])) << 16)
        | (static_cast<Argb>(delinearized(linrgb[1])) << 8) | static_cast<Argb>(delinearized(linrgb[2]));
}

Vec3 linrgbFromArgb(Argb argb)
{
    return {linearized(static_cast<int>((argb >> 16) & 0xFF)),
        linearized(static_cast<int>((argb >> 8) & 0xFF)), linearized(static_cast<int>(argb & 0xFF))};
}

// The cube root is replaced by a line near zero, where its slope would grow without bound. The two
// pieces meet at e: the root is 6/29, and the line gives (8 + 16) / 116, the same value.
double labF(double t)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

double labInvf(double ft)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double cubed = ft * ft * ft;
    return cubed > e ? cubed : (116.0 * ft - 16.0) / kappa;
}

// CAM16 viewing conditions of the standard: D65 white, an adapting luminance of a mid-grey
// page at 200 lux, a mid-grey background and average surround.
struct ViewingConditions {
    double n;
    double aw;
    double nbb;
    double ncb;
    double c;
    double nc;
    // Per-channel gains that adapt a colour to the white point; solving divides by them again.
    Vec3 rgbD;
    double fl;
    double flRoot;
    double z;
};

ViewingConditions makeStandardConditions()
{
    // L* 50 is a luminance of about 18.42, so this comes to about 11.7.
    const double adaptingLuminance = (200.0 / std::numbers::pi) * yFromLstar(50.0) / 100.0;
    const double backgroundLstar = 50.0;
    const double surround = 2.0;
    const Vec3 white = multiply(kXyzToCam16Rgb, kWhitePoint);
    // A surround of 2.0 gives f = 1.0, and from that c = 0.69.
    const double f = 0.8 + surround / 10.0;
    const double c
        = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
    double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);
    // d blends between full adaptation, where white maps to 100 in each channel, and none, where
    // the gain is 1.
    const Vec3 rgbD {
        d * (100.0 / white[0]) + 1.0 - d, d * (100.0 / white[1]) + 1.0 - d, d * (100.0 / white[2]) + 1.0 - d};
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    const double n = yFromLstar(backgroundLstar) / kWhitePoint[1];
    const double z = 1.48 + std::sqrt(n);
    const double nbb = 0.725 / std::pow(n, 0.2);
    Vec3 rgbA {};
    for (int i = 0; i < 3; ++i) {
        const double factor = std::pow(fl * rgbD[i] * white[i] / 100.0, 0.42);
        rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
    // The values are positional and must follow the field order: nbb fills both nbb and ncb, and f
    // fills nc.
    return {n, aw, nbb, nbb, c, f, rgbD, fl, std::pow(fl, 0.25), z};
}

const ViewingConditions& standard()
{
    // Built on the first call and shared from then on, so the powers and roots are computed once.
    static const ViewingConditions conditions = makeStandardConditions();
    return conditions;
}

struct HueChroma {
    double hue;
    double chroma;
};

HueChroma cam16FromArgb(Argb argb)
{
    const ViewingConditions& vc = standard();
    const Vec3 xyz = multiply(kSrgbToXyz, linrgbFromArgb(argb));
    const Vec3 rgbC = multiply(kXyzToCam16Rgb, xyz);
    Vec3 rgbA {};
    for (int i = 0; i < 3; ++i) {
        const double discounted = vc.rgbD[i] * rgbC[i];
        // The power is taken of the magnitude and the sign put back afterwards, because a negative
        // base with a fractional exponent gives NaN.
        const double factor = std::pow(vc.fl * std::abs(discounted) / 100.0, 0.42);
        rgbA[i] = signum(discounted) * 400.0 * factor / (factor + 27.13);
    }
    const double a = (11.0 * rgbA[0] - 12.0 * rgbA[1] + rgbA[2]) / 11.0;
    const double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
    const double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
    const double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;
    const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / std::numbers::pi);
    // p2 weights the channels as aw does, so white gives ac equal to aw and j = 100.
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double eHue = 0.25 * (std::cos(radians(hue < 20.14 ? hue + 360.0 : hue) + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    // The 0.305 keeps the divisor above zero for black, whose responses are all zero; its chroma
    // then comes out as 0.
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(1.64 - std::pow(0.29, vc.n), 0.73) * std::pow(t, 0.9);
    return {hue, alpha * std::sqrt(j / 100.0)};
}

// The colour of CAM16 hue and chroma whose luminance is y, found by Newton's method on J
// (its luminance grows about as J squared). None when it lies outside the sRGB gamut.
std::optional<Argb> findResultByJ(double hueRadians, double chroma, double y)
{
    const ViewingConditions& vc = standard();
    double j = std::sqrt(y) * 11.0;
    // Undoes the chroma scaling at the end of cam16FromArgb, as the 1 / 0.9 exponent below undoes
    // its 0.9.
    const double tInnerCoeff = 1.0 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        // Guards the division when j is zero; zero chroma gives t = 0 and so a grey.
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        // Recovers the three responses from p2, a and b. For a grey, a and b are 0 and p2 = 3.05
        // gives 1 in each channel.
        const Vec3 rgbA {(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
            (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0, (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
        Vec3 rgbF {};
        for (int i = 0; i < 3; ++i) {
            const double magnitude = std::abs(rgbA[i]);
            // The forward response approaches 400 without reaching it, so such a value has no
            // inverse, and the division below would hit zero or change sign.
            if (magnitude >= 400.0) {
                return std::nullopt;
            }
            const double base = std::max(0.0, 27.13 * magnitude / (400.0 - magnitude));
            rgbF[i] = signum(rgbA[i]) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42) / vc.rgbD[i];
        }
        const Vec3 linrgb = multiply(kXyzToSrgb, multiply(kCam16RgbToXyz, rgbF));
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0) {
            return std::nullopt;
        }
        const double fnj = 0.2126 * linrgb[0] + 0.7152 * linrgb[1] + 0.0722 * linrgb[2];
        if (fnj <= 0) {
            return std::nullopt;
        }
        // The fifth round accepts whatever luminance it has reached. The upper gamut limit is
        // tested only here, since an early guess of j may overshoot on the way to a valid colour.
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01) {
                return std::nullopt;
            }
            return argbFromLinrgb(linrgb);
        }
        // With luminance taken as proportional to j squared, the slope is 2 * fnj / j. For j = 50,
        // fnj = 25 and y = 16 the step is 9, giving 41 where an exact square law gives 40.
        j -= (fnj - y) * j / (2.0 * fnj);
    }
    return std::nullopt;
}

Argb solve(double hue, double chroma, double lstar)
{
    // Without chroma, or at the ends of the tone range, hue has no visible effect, so the grey of
    // that tone is the answer. Tones below 0 or above 100 also end here and clamp to black or
    // white.
    if (chroma < 0.0001 || lstar < 0.0001 || lstar > 99.9999) {
        return argbFromLstar(lstar);
    }
    const double hueRadians = radians(sanitizeDegrees(hue));
    const double y = yFromLstar(lstar);
    if (auto exact = findResultByJ(hueRadians, chroma, y)) {
        return *exact;
    }
    // Beyond the gamut: the most colourful colour of that hue and tone. Along a hue at fixed
    // luminance the colours inside the gamut run from grey up to one boundary chroma.
    double inside = 0;
    // The search keeps inside at a chroma that worked, or 0, and outside at one that failed. A
    // chroma of 100 takes 14 halvings to bring the gap under 0.01.
    double outside = chroma;
    std::optional<Argb> best;
    while (outside - inside > 0.01) {
        const double middle = (inside + outside) / 2.0;
        if (auto found = findResultByJ(hueRadians, middle, y)) {
            best = found;
            inside = middle;
        } else {
            outside = middle;
        }
    }
    // When no chroma tried was in the gamut, the grey keeps the requested tone and gives up the
    // hue.
    return best ? *best : argbFromLstar(lstar);
}

} // namespace

// Tone 50 gives (66 / 116) cubed times 100, about 18.42: half the tone is far less than half the
// luminance.
double yFromLstar(double lstar)
{
    return 100.0 * labInvf((lstar + 16.0) / 116.0);
}

double lstarFromY(double y)
{
    return labF(y / 100.0) * 116.0 - 16.0;
}

double lstarFromArgb(Argb argb)
{
    return lstarFromY(multiply(kSrgbToXyz, linrgbFromArgb(argb))[1]);
}

Argb argbFromLstar(double lstar)
{
    // The luminance weights add up to 1, so a grey's luminance equals its linear channel value and
    // can be encoded directly.
    const auto channel = static_cast<Argb>(delinearized(yFromLstar(lstar)));
    return 0xFF000000u | (channel << 16) | (channel << 8) | channel;
}

// The lighter tone always goes on top, so argument order does not matter and the result is at
// least 1. Tones 0 and 100 give 105 / 5 = 21.
double contrastRatioOfTones(double toneA, double toneB)
{
    const double a = yFromLstar(std::clamp(toneA, 0.0, 100.0));
    const double b = yFromLstar(std::clamp(toneB, 0.0, 100.0));
    return (std::max(a, b) + 5.0) / (std::min(a, b) + 5.0);
}

double contrastRatio(Argb a, Argb b)
{
    return contrastRatioOfTones(lstarFromArgb(a), lstarFromArgb(b));
}

// Dividing by the white point first makes the three values nearly equal for greys, which puts
// their a and b close to 0.
Lab labFromArgb(Argb argb)
{
    const Vec3 xyz = multiply(kSrgbToXyz, linrgbFromArgb(argb));
    const double fx = labF(xyz[0] / kWhitePoint[0]);
    const double fy = labF(xyz[1] / kWhitePoint[1]);
    const double fz = labF(xyz[2] / kWhitePoint[2]);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double sanitizeDegrees(double degrees)
{
    // fmod keeps the sign of its input, so negative angles need a turn added: -30 becomes 330, and
    // 750 becomes 30.
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// Alpha is forced to opaque, and hue, chroma and tone are measured from the stored colour, so they
// describe what is displayed.
Hct::Hct(Argb argb)
    : m_argb(argb | 0xFF000000u)
{
    const HueChroma cam = cam16FromArgb(m_argb);
    m_hue = cam.hue;
    m_chroma = cam.chroma;
    m_tone = lstarFromArgb(m_argb);
}

Hct Hct::fromArgb(Argb argb)
{
    return Hct(argb);
}

// The result is measured again from the solved 8-bit colour, so its values can differ from those
// requested: slightly through rounding, and in chroma by a lot when the request lies outside the
// gamut.
Hct Hct::from(double hue, double chroma, double tone)
{
    return Hct(solve(hue, chroma, tone));
}

TonalPalette::TonalPalette(double hue, double chroma)
    : m_hue(sanitizeDegrees(hue))
    , m_chroma(chroma)
{ }

// Keeps only the hue and chroma of the colour; its tone is dropped.
TonalPalette TonalPalette::fromArgb(Argb argb)
{
    const Hct hct = Hct::fromArgb(argb);
    return TonalPalette(hct.hue(), hct.chroma());
}

} // namespace quenzit
