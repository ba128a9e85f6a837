#pragma once

#include "l10n/localization_host.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quenzit {

// The messages as QML sees them. Bind through `tr`, whose change signal fires on every change
// of language, so a binding such as `text: L10n.tr.text("confirm")` re-renders without a
// restart:
//   L10n.tr.text(key)            fixed text of a key
//   L10n.tr.byName(key)          key formed at run time; the key itself when unknown
//   L10n.tr.format(key, text)    message with a text argument
//   L10n.tr.plural(key, count)   plural message
//   L10n.tr.message(message)     a message given as {key, argument} (a field's message from
//                                ConfigRules), its argument a key too: format(key,
//                                text(argument)), or text(key) without one; null for none
// The application root sets `localeSetting` from the stored language ("en", "ja", "ru",
// "zh_CN", or empty to follow the system).
class LocalizationBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(L10n)
    QML_SINGLETON
    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged)
    Q_PROPERTY(QString localeSetting READ localeSetting WRITE setLocaleSetting NOTIFY localeSettingChanged)
    Q_PROPERTY(quenzit::LocalizationBridge* tr READ tr NOTIFY languageChanged)
    Q_PROPERTY(QStringList supportedLocales READ supportedLocaleTags CONSTANT)

public:
    // One bridge serves every engine of the process, as the language is process-wide.
    static LocalizationBridge* instance();
    static LocalizationBridge* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    QString localeName() const;
    QString localeSetting() const { return m_localeSetting; }
    void setLocaleSetting(const QString& setting);
    LocalizationBridge* tr() { return this; }
    QStringList supportedLocaleTags() const;

    Q_INVOKABLE QString text(const QString& key) const;
    Q_INVOKABLE QString byName(const QString& key) const;
    Q_INVOKABLE QString format(const QString& key, const QString& argument) const;
    Q_INVOKABLE QString plural(const QString& key, qint64 count) const;
    Q_INVOKABLE QVariant message(const QVariant& message) const;

signals:
    void languageChanged();
    void localeSettingChanged();

private:
    LocalizationBridge();

    LocalizationHost m_host;
    QString m_localeSetting;
};

} // namespace quenzit
