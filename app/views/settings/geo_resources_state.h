#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

class HolderRegistry;

// The geo-data screen's decisions for QML:
//   GeoRules.items()                       [{label, key, fileName}] in the screen's order
//   GeoRules.defaultAddress(key)           the built-in address, or null
//   GeoRules.offersReset(start, key)       whether the address dialog offers Reset
//   GeoRules.decide(result, current)       "nothing", "invalid" or "store"
//   GeoRules.invalidText                   the refusal's text
class GeoRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(GeoRules)
    QML_SINGLETON
    Q_PROPERTY(QString invalidText READ invalidText CONSTANT)

public:
    using QObject::QObject;

    QString invalidText() const;
    Q_INVOKABLE QVariantList items() const;
    Q_INVOKABLE QVariant defaultAddress(const QString& key) const;
    Q_INVOKABLE bool offersReset(const QString& start, const QString& key) const;
    Q_INVOKABLE QString decide(const QVariant& result, const QString& current) const;
};

// One geo-data row: the file line of its file in the home directory (read again by refresh(),
// empty while there is no readable file) and the sync, guarded like every action that shows
// its failure, with the row busy meanwhile. Set `registry` and `index` (into GeoRules.items()).
class GeoDataRowState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* registry READ registry WRITE setRegistry NOTIFY changed)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY changed)
    Q_PROPERTY(QString fileLine READ fileLine NOTIFY fileLineChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    using QObject::QObject;

    QObject* registry() const;
    void setRegistry(QObject* registry);
    int index() const { return m_index; }
    void setIndex(int index);
    QString fileLine() const { return m_fileLine; }
    bool busy() const { return m_busy; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void sync();

signals:
    void changed();
    void fileLineChanged();
    void busyChanged();
    // A sync has ended, whichever way.
    void synced();

private:
    QCoro::Task<> runSync();
    void setBusy(bool busy);

    QPointer<HolderRegistry> m_registry;
    int m_index = -1;
    QString m_fileLine;
    bool m_busy = false;
};

} // namespace quenzit
