#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The decisions of the network and DNS setting rows as QML sees them:
//   NetworkDnsRules.isRefusedText(text)   true only for the empty text (blanks pass as typed)
//   NetworkDnsRules.tunStackOptions       the stack dialog's options in member order
//   NetworkDnsRules.dnsModeOptions        the DNS mode dialog's options in member order
class NetworkDnsRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(NetworkDnsRules)
    QML_SINGLETON
    Q_PROPERTY(QStringList tunStackOptions READ tunStackOptions CONSTANT)
    Q_PROPERTY(QStringList dnsModeOptions READ dnsModeOptions CONSTANT)

public:
    explicit NetworkDnsRulesBridge(QObject* parent = nullptr);

    Q_INVOKABLE bool isRefusedText(const QString& text) const;
    QStringList tunStackOptions() const;
    QStringList dnsModeOptions() const;
};

} // namespace quenzit
