/*
 * Answers colour and shadow reads from QML by first settling whether the palette is dark. A chosen
 * brightness wins, then the bound holder's value, then the platform's window colour. The holder
 * binding is made in the constructor or, if no registry is exposed yet, on a later read. Its
 * changes go through recheck, which signals only when the result flips.
 */
#include "views/accel_qml/accel_palette.h"

#include "main/holder_exposure.h"
#include "state/holder_binding.h"

#include <QGuiApplication>
#include <QPalette>
#include <QVariantList>
#include <QVariantMap>

namespace quenzit {

namespace {

QColor accelPaletteColor(Argb argb)
{
    return QColor::fromRgba(argb);
}

// Keeps the order of the shadows, as they are drawn in that order.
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
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

// Can be called repeatedly: it returns early once bound, and a call without a registry leaves
// things as they were for a later try.
void AccelPalette::bindBrightness()
{
    if (brightness_)
        return;
    HolderRegistry* registry = exposedHolders();
    if (!registry)
        return;
    brightness_ = registry->bind(QStringLiteral("currentBrightnessProvider"));
    if (!brightness_)
        return;
    // Ties the binding's lifetime to the palette's.
    brightness_->setParent(this);
    connect(brightness_, &HolderBinding::valueChanged, this, &AccelPalette::recheck);
}

void AccelPalette::recheck()
{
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
    // The signal also announces chosen itself, so it is sent even if the brightness stays the
    // same. Updating lastDark_ first keeps the next recheck from announcing the same brightness
    // again.
    chosen_ = chosen;
    const bool now = dark();
    lastDark_ = now;
    emit darkChanged();
}

bool AccelPalette::dark()
{
    if (!chosen_.isEmpty())
        return chosen_ == QStringLiteral("dark");
    // The container may come after the first read: bind as soon as it is there.
    bindBrightness();
    if (!brightness_ || !brightness_->value().isValid())
        return platformDark();
    return brightness_->value().toString() == QStringLiteral("dark");
}

AppPalette AccelPalette::palette()
{
    return AppPalette::of(dark() ? Brightness::dark : Brightness::light);
}

QVariantList AccelPalette::cardShadow()
{
    return accelPaletteShadows(palette().cardShadow);
}

QVariantList AccelPalette::selectedShadow()
{
    return accelPaletteShadows(palette().selectedShadow);
}

QVariantList AccelPalette::navItemShadow()
{
    // A single shadow is wrapped in an array of one, so QML gets a list here too.
    return accelPaletteShadows(std::array {palette().navItemShadow});
}

QColor AccelPalette::role(const QString& name, const QColor& otherwise)
{
    if (name == QLatin1String("amber"))
        return amber();
    if (name == QLatin1String("success"))
        return success();
    if (name == QLatin1String("danger"))
        return danger();
    if (name == QLatin1String("textPrimary"))
        return textPrimary();
    if (name == QLatin1String("textSecondary"))
        return textSecondary();
    if (name == QLatin1String("featureText"))
        return featureText();
    return otherwise;
}

QColor AccelPalette::greenBg(double alpha) const
{
    return accelPaletteColor(AppPalette::greenBg(alpha));
}

} // namespace quenzit
