/*
 * Holds the process-wide brightness, text scale and colour roles that QML reads. A change of
 * brightness or role source leads to `refresh`, which rebuilds the role map and signals only a
 * real difference.
 */
#include "theme_source.h"

#include "common/view/text_scale.h"

#include <QColor>
#include <QQmlEngine>

namespace quenzit {

ThemeSource::ThemeSource()
{
    refresh();
}

ThemeSource* ThemeSource::instance()
{
    static ThemeSource* const source = new ThemeSource;
    return source;
}

ThemeSource* ThemeSource::create(QQmlEngine*, QJSEngine*)
{
    ThemeSource* source = instance();
    // Without this an engine could delete the instance that the other engines share.
    QQmlEngine::setObjectOwnership(source, QQmlEngine::CppOwnership);
    return source;
}

void ThemeSource::setDark(bool dark)
{
    if (dark_ == dark)
        return;
    dark_ = dark;
    // The roles are rebuilt first, so handlers of `darkChanged` already read the colours of the
    // new brightness.
    refresh();
    emit darkChanged();
}

void ThemeSource::setTextScaleFactor(qreal factor)
{
    // Clamping before the comparison means that repeated values beyond the same limit cause no
    // further signal.
    factor = clampTextScale(factor);
    if (qFuzzyCompare(textScaleFactor_, factor))
        return;
    textScaleFactor_ = factor;
    emit textScaleFactorChanged();
}

qreal ThemeSource::apFactor() const
{
    // The scaled length of 1 is the factor by which QML can multiply its own lengths.
    return ap(1, textScaleFactor_);
}

qreal ThemeSource::mApFactor() const
{
    return mAp(1, textScaleFactor_);
}

void ThemeSource::setRoleSource(RoleSource source)
{
    source_ = std::move(source);
    refresh();
}

void ThemeSource::refresh()
{
    const ColorRoles roles = source_ ? source_(dark_) : baselineColorRoles(dark_);
    // A role the source lacks keeps its baseline colour, so no widget ever reads an empty role.
    QVariantMap next;
    for (const auto& [name, color] : baselineColorRoles(dark_))
        next.insert(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), QColor::fromRgba(color));
    // Inserted second, so the source's colour replaces the baseline one of the same name.
    for (const auto& [name, color] : roles)
        next.insert(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), QColor::fromRgba(color));
    if (next == roles_)
        return;
    roles_ = next;
    emit rolesChanged();
}

} // namespace quenzit
