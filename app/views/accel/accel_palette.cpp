/*
 * Decides whether the views use dark or light colours and hands them the matching palette as a map
 * of colours and shadow lists. An explicit choice wins, then the brightness holder's value, then
 * the platform's window colour. The holder is bound lazily, and its changes pass through a check
 * that signals only when the resulting answer flips.
 */
#include "views/accel/accel_palette.h"

#include "accel/theme/app_palette.h"
#include "main/holder_exposure.h"
#include "state/holder_binding.h"

#include <QGuiApplication>
#include <QPalette>
#include <QVariantList>

namespace quenzit {

namespace {

QColor accelPaletteColor(Argb argb)
{
    // fromRgba keeps the alpha byte, which the plain QColor(QRgb) constructor would drop:
    // 0x80000000 stays half-transparent black.
    return QColor::fromRgba(argb);
}

// Takes any iterable of shadows, so a lone shadow can be passed wrapped in a one-element array and
// still arrives as a list.
QVariantList accelPaletteShadows(const auto& shadows)
{
    QVariantList list;
    for (const AccelShadow& shadow : shadows) {
        list.append(QVariantMap {{QStringLiteral("color"), accelPaletteColor(shadow.color)},
            {QStringLiteral("blur"), shadow.blur}, {QStringLiteral("dx"), shadow.dx},
            {QStringLiteral("dy"), shadow.dy}});
    }
    return list;
}

} // namespace

AccelPalette::AccelPalette(QObject* parent)
    : QObject(parent)
    , lastDark_(platformDark())
{
    bindBrightness();
}

bool AccelPalette::platformDark()
{
    // A window colour of #202020 has lightness of about 0.13 and counts as dark; white has 1.0 and
    // counts as light.
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

void AccelPalette::bindBrightness()
{
    // Once bound, later calls stop here, so the signal is connected a single time however often
    // dark() runs.
    if (brightness_)
        return;
    HolderRegistry* registry = exposedHolders();
    if (!registry)
        return;
    brightness_ = registry->bind(QStringLiteral("currentBrightnessProvider"));
    if (!brightness_)
        return;
    brightness_->setParent(this);
    connect(brightness_, &HolderBinding::valueChanged, this, &AccelPalette::recheck);
}

void AccelPalette::recheck()
{
    // While a choice is set, dark() ignores the holder, so its changes emit nothing.
    const bool now = dark();
    if (now != lastDark_) {
        lastDark_ = now;
        emit darkChanged();
    }
}

void AccelPalette::setChosen(const QString& chosen)
{
    if (chosen_ == chosen)
        return;
    chosen_ = chosen;
    const bool now = dark();
    // Keeps the next recheck() comparing against the answer under the new choice, not the earlier
    // one.
    lastDark_ = now;
    emit darkChanged();
}

bool AccelPalette::dark()
{
    // An empty choice means follow the holder or platform; any other text than "dark" gives light.
    if (!chosen_.isEmpty())
        return chosen_ == QStringLiteral("dark");
    // The container may come after the first read: bind as soon as it is there.
    bindBrightness();
    if (!brightness_ || !brightness_->value().isValid())
        return platformDark();
    return brightness_->value().toString() == QStringLiteral("dark");
}

QVariantMap AccelPalette::colors(bool dark) const
{
    const AppPalette p = AppPalette::of(dark ? Brightness::dark : Brightness::light);
    return {
        {QStringLiteral("pageBg"), accelPaletteColor(p.pageBg)},
        {QStringLiteral("surface"), accelPaletteColor(p.surface)},
        {QStringLiteral("surfaceLow"), accelPaletteColor(p.surfaceLow)},
        {QStringLiteral("textPrimary"), accelPaletteColor(p.textPrimary)},
        {QStringLiteral("primaryAction"), accelPaletteColor(p.primaryAction)},
        {QStringLiteral("textSecondary"), accelPaletteColor(p.textSecondary)},
        {QStringLiteral("textTertiary"), accelPaletteColor(p.textTertiary)},
        {QStringLiteral("featureText"), accelPaletteColor(p.featureText)},
        {QStringLiteral("border"), accelPaletteColor(p.border)},
        {QStringLiteral("onPrimaryAction"), accelPaletteColor(p.onPrimaryAction)},
        {QStringLiteral("cardShadow"), accelPaletteShadows(p.cardShadow)},
        {QStringLiteral("selectedShadow"), accelPaletteShadows(p.selectedShadow)},
        {QStringLiteral("navItemShadow"), accelPaletteShadows(std::array {p.navItemShadow})},
    };
}

QColor AccelPalette::greenBg(double alpha) const
{
    return accelPaletteColor(AppPalette::greenBg(alpha));
}

} // namespace quenzit
