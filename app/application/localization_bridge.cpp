/*
 * Resolves message keys for QML through one process-wide object, against whatever localizations
 * are current when the call is made. An unknown fixed, formatted or plural key comes back as
 * itself with a warning, so the view shows the key rather than a blank. A new setting goes through
 * the locale host, and the signal that refreshes `tr` bindings fires only when the host reports a
 * change.
 */
#include "application/localization_bridge.h"

#include "l10n/current_app_localizations.h"
#include "l10n/localization_startup.h"

#include <QDebug>
#include <QJSValue>
#include <QQmlEngine>

namespace quenzit {

LocalizationBridge::LocalizationBridge()
{
    // Start-up normally loads the language before any view exists; a view created without it
    // (a QML test) still gets texts.
    if (!latestAppLocalizations())
        loadStartupLocalization(std::nullopt);
    // No locale is requested yet, so the system's list decides until a setting arrives. The result
    // can be ignored because nothing is connected to the signals during construction.
    m_host.update(std::nullopt, systemPreferredLocales());
}

LocalizationBridge* LocalizationBridge::instance()
{
    static LocalizationBridge bridge;
    return &bridge;
}

LocalizationBridge* LocalizationBridge::create(QQmlEngine*, QJSEngine*)
{
    LocalizationBridge* bridge = instance();
    // The engine would otherwise own what create returns and delete it, but the bridge is a
    // function-local static shared by all engines.
    QJSEngine::setObjectOwnership(bridge, QJSEngine::CppOwnership);
    return bridge;
}

QString LocalizationBridge::localeName() const
{
    return m_host.pickedLocale().value_or(LocaleValue {}).toLanguageTag();
}

void LocalizationBridge::setLocaleSetting(const QString& setting)
{
    if (setting == m_localeSetting)
        return;
    // Stored before the signal, so a handler that reads localeSetting sees the new value.
    m_localeSetting = setting;
    emit localeSettingChanged();
    const auto requested
        = setting.isEmpty() ? std::nullopt : localeFromSettingText(std::optional<QString>(setting));
    if (m_host.update(requested, systemPreferredLocales()))
        emit languageChanged();
}

QStringList LocalizationBridge::supportedLocaleTags() const
{
    QStringList tags;
    for (const LocaleValue& locale : supportedLocales())
        tags.append(locale.toLanguageTag());
    return tags;
}

QString LocalizationBridge::text(const QString& key) const
{
    if (auto text = currentAppLocalizations().text(key))
        return *text;
    qWarning("[APP] no fixed message \"%s\"", qPrintable(key));
    return key;
}

QString LocalizationBridge::byName(const QString& key) const
{
    return currentAppLocalizations().lookupByName(key);
}

QString LocalizationBridge::format(const QString& key, const QString& argument) const
{
    if (auto text = currentAppLocalizations().format(key, argument))
        return *text;
    qWarning("[APP] no message with an argument \"%s\"", qPrintable(key));
    return key;
}

QString LocalizationBridge::plural(const QString& key, qint64 count) const
{
    if (auto text = currentAppLocalizations().plural(key, count))
        return *text;
    qWarning("[APP] no plural message \"%s\"", qPrintable(key));
    return key;
}

QVariant LocalizationBridge::message(const QVariant& message) const
{
    // A script object may arrive as a script value rather than a map.
    const QVariant given = message.metaType() == QMetaType::fromType<QJSValue>()
        ? message.value<QJSValue>().toVariant()
        : message;
    const QVariantMap parts = given.toMap();
    // Input that does not convert to a map with entries, such as null or a plain string, becomes
    // null for QML.
    if (parts.isEmpty())
        return QVariant::fromValue(nullptr);
    const QString key = parts.value(QStringLiteral("key")).toString();
    const QString argument = parts.value(QStringLiteral("argument")).toString();
    return argument.isEmpty() ? text(key) : format(key, text(argument));
}

} // namespace quenzit
