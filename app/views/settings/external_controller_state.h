#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenzit {

class ExternalControllerAccess;

// The controller row's address and secret for QML. `keptSecret` is the value of the registry's
// "externalControllerSecretProvider" (the secret's text, or null without one). Made while the
// switch is on, so every time it turns on the secret starts masked. Copies go to the toolkit's
// clipboard.
class ExternalControllerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant keptSecret READ keptSecret WRITE setKeptSecret NOTIFY changed)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString secret READ secret NOTIFY changed)
    Q_PROPERTY(bool hasSecret READ hasSecret NOTIFY changed)
    Q_PROPERTY(bool revealed READ revealed WRITE setRevealed NOTIFY changed)

public:
    explicit ExternalControllerState(QObject* parent = nullptr);
    ~ExternalControllerState() override;

    QVariant keptSecret() const { return m_kept; }
    void setKeptSecret(const QVariant& secret);
    QString address() const;
    QString secret() const;
    bool hasSecret() const;
    bool revealed() const;
    void setRevealed(bool revealed);

    // True when the secret went to the clipboard.
    Q_INVOKABLE bool copySecret() const;

signals:
    void changed();

private:
    QVariant m_kept;
    std::unique_ptr<ExternalControllerAccess> m_access;
};

} // namespace quenzit
