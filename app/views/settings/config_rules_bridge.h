#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The basic configuration screen's and the port dialog's decisions for QML. A message is
// {key, argument} (catalogue keys; argument empty when the message takes none) or null.
//   ConfigRules.keepAliveMessage(text), testUrlMessage(text)
//   ConfigRules.logLevels()                       member names in order
//   ConfigRules.switchOn(field, member)           whether an enumeration switch shows on
//   ConfigRules.switchMember(field, on)           the member a switch writes
//   ConfigRules.remoteUserAgents()                [{label, value}] of the loaded remote configuration
//   ConfigRules.userAgentOptions(remote, defaultText)  [{value (null for the default), text}]
//   ConfigRules.userAgentSubtitle(remote, value, defaultText)
//   ConfigRules.portMessage(texts, index), submitPorts(texts, expanded) -> {messages, ports, expand}
class ConfigRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ConfigRules)
    QML_SINGLETON
    Q_PROPERTY(QString keepAliveIntervalReset READ keepAliveIntervalReset CONSTANT)
    Q_PROPERTY(QString defaultTestUrl READ defaultTestUrl CONSTANT)
    Q_PROPERTY(QVariantList defaultPorts READ defaultPorts CONSTANT)

public:
    using QObject::QObject;

    QString keepAliveIntervalReset() const;
    QString defaultTestUrl() const;
    QVariantList defaultPorts() const;

    // The whole number of a text as a 64-bit integer, or null.
    Q_INVOKABLE QVariant wholeNumber(const QString& text) const;
    Q_INVOKABLE QVariant keepAliveMessage(const QString& text) const;
    Q_INVOKABLE QVariant testUrlMessage(const QString& text) const;
    Q_INVOKABLE QStringList logLevels() const;
    Q_INVOKABLE bool switchOn(const QString& field, const QVariant& member) const;
    Q_INVOKABLE QString switchMember(const QString& field, bool on) const;
    Q_INVOKABLE QVariantList remoteUserAgents() const;
    Q_INVOKABLE QVariantList userAgentOptions(const QVariantList& remote, const QString& defaultText) const;
    Q_INVOKABLE QString userAgentSubtitle(
        const QVariantList& remote, const QVariant& value, const QString& defaultText) const;
    Q_INVOKABLE QVariant portMessage(const QStringList& texts, int index) const;
    Q_INVOKABLE QVariantMap submitPorts(const QStringList& texts, bool expanded) const;
};

} // namespace quenzit
