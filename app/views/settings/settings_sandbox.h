#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenzit {

class HolderRegistry;
class ProviderContainer;

// A state container of its own with the default settings, for settings screens shown outside
// the app (the gallery, view tests): pass `registry` where a screen takes one. Behind it sit a
// home directory of its own (a temporary one), a global state whose dialogs open on `dialogHost`
// and a kernel that answers at once with neutral values unless told otherwise. It is also the
// screens' fixture: it sets and reads the state they follow and scripts the kernel.
class SettingsSandbox : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* registry READ registry CONSTANT)
    Q_PROPERTY(QObject* dialogHost READ dialogHost WRITE setDialogHost NOTIFY dialogHostChanged)
    Q_PROPERTY(QString homeDir READ homeDir CONSTANT)

public:
    explicit SettingsSandbox(QObject* parent = nullptr);
    ~SettingsSandbox() override;

    QObject* registry() const;
    ProviderContainer& container() const;
    // A DialogHost item (openCommonDialog and commonDialogClosed): where guarded failures show.
    QObject* dialogHost() const;
    void setDialogHost(QObject* host);
    QString homeDir() const;

    // The stored on-demand list, and how many times a new one was stored.
    Q_INVOKABLE QStringList excludeSsids() const;
    Q_INVOKABLE void setExcludeSsids(const QStringList& list);
    Q_INVOKABLE int excludeSsidsStores() const { return m_listStores; }
    // The connected network's name (null: none) and whether that pauses the proxy.
    Q_INVOKABLE void setCurrentSsid(const QVariant& ssid);
    Q_INVOKABLE bool suspended() const;

    // Files in the home directory.
    Q_INVOKABLE bool writeHomeFile(const QString& name, const QString& content);
    Q_INVOKABLE bool removeHomeFile(const QString& name);

    // The kernel: the methods asked, in order; how the next "updateGeoData" answers (a text:
    // that reply, "" is success; null: no reply); holding keeps every "updateGeoData" waiting
    // until released, each then answered as scripted.
    Q_INVOKABLE QStringList kernelRequests() const;
    Q_INVOKABLE void scriptGeoData(const QVariant& reply);
    Q_INVOKABLE void holdGeoData(bool hold);
    Q_INVOKABLE int heldGeoData() const;
    Q_INVOKABLE void releaseGeoData();
    // The lines the global state logged (guarded failures).
    Q_INVOKABLE QStringList appLines() const;

signals:
    void dialogHostChanged();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    int m_listStores = 0;
};

} // namespace quenzit
