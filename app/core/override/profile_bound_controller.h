#pragma once

#include "core/override/container_handle.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

#include <cstdint>
#include <optional>

namespace quenzit {

// A screen controller bound to one profile's data in a state container: the container is the
// handle's (tests and the gallery bring their own), else the app's. It attaches (starts
// listening) once QML has set both properties, or when C++ calls attach(), and again whenever one
// of them changes after that.
class ProfileBoundController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(
        QObject* containerHandle READ containerHandle WRITE setContainerHandle NOTIFY containerHandleChanged)
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)

public:
    using QObject::QObject;

    QObject* containerHandle() const { return m_containerHandle; }
    void setContainerHandle(QObject* handle);
    QString profileId() const { return m_profileId; }
    void setProfileId(const QString& id);

    // Attaches now (C++ users); QML attaches once the element is complete.
    void attach();

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

signals:
    void containerHandleChanged();
    void profileIdChanged();

protected:
    // Drops what was attached before and attaches to the container and profile (either may be
    // none: nothing to listen to).
    virtual void attachTo(ProviderContainer* container, std::optional<std::int64_t> profile) = 0;

private:
    void reattach();

    QPointer<QObject> m_containerHandle;
    QString m_profileId;
    bool m_complete = true;
    bool m_attachAsked = false;
};

} // namespace quenzit
