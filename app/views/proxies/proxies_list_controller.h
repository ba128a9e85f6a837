#pragma once

#include "core/proxies/proxies_list_logic.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The list style's layout for QML: the flat items (headers, gaps, rows of cards) with their
// fixed heights and start offsets, the pinned header and the scroll targets.
class ProxiesListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // { groups, currentUnfoldSet, columns } of the list state.
    Q_PROPERTY(QVariant state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(double headerHeight MEMBER m_headerHeight WRITE setHeaderHeight NOTIFY layoutChanged)
    Q_PROPERTY(double itemHeight MEMBER m_itemHeight WRITE setItemHeight NOTIFY layoutChanged)
    // [{ kind: "header" | "gap" | "row", group, proxies: [{ name, type }], fillers }]
    Q_PROPERTY(QVariantList items READ items NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList starts READ starts NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList heights READ heights NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList headerOffsets READ headerOffsets NOTIFY layoutChanged)
    Q_PROPERTY(double totalHeight READ totalHeight NOTIFY layoutChanged)
    Q_PROPERTY(QStringList groupNames READ groupNames NOTIFY layoutChanged)
    // How many items there are; the views read single items through item(), start() and
    // height(), which convert one entry rather than the whole list.
    Q_PROPERTY(int count READ count NOTIFY layoutChanged)

public:
    using QObject::QObject;

    QVariant state() const { return m_state; }
    void setState(const QVariant& state);
    void setHeaderHeight(double height);
    void setItemHeight(double height);
    QVariantList items() const { return m_items; }
    QVariantList starts() const { return m_starts; }
    QVariantList heights() const { return m_heights; }
    QVariantList headerOffsets() const;
    double totalHeight() const { return m_total; }
    QStringList groupNames() const { return m_groupNames; }

    int count() const { return static_cast<int>(m_items.size()); }
    // The item at the index as in `items` (with `groupIndex`, `groupType` and `testUrl` of its
    // group), its start offset and height; null and 0 out of range.
    Q_INVOKABLE QVariant item(int at) const;
    Q_INVOKABLE double start(int at) const;
    Q_INVOKABLE double height(int at) const;

    // The first item at or below the offset (for building only the rows in view).
    Q_INVOKABLE int itemAt(double offset) const;
    // { offset (push), currentIndex } of the pinned header at scroll offset x.
    Q_INVOKABLE QVariantMap headerState(double x) const;
    Q_INVOKABLE double groupOffset(double maxScrollExtent, const QString& name) const;
    // The jump revealing a header, or null when it is visible.
    Q_INVOKABLE QVariant revealTarget(double viewportHeight, double top, double bottom, double pixels,
        double minScrollExtent, double maxScrollExtent) const;
    // The group's shown proxies as [{ name, type }].
    Q_INVOKABLE QVariantList groupProxies(const QString& name) const;
    // The group as the state gives it, or null.
    Q_INVOKABLE QVariant group(const QString& name) const;

signals:
    void stateChanged();
    void layoutChanged();

private:
    void rebuild();

    QVariant m_state;
    double m_headerHeight = 70;
    double m_itemHeight = 104;
    std::vector<Group> m_groups;
    std::vector<double> m_headerOffsets;
    std::vector<double> m_startList;
    QVariantList m_items;
    QVariantList m_starts;
    QVariantList m_heights;
    QStringList m_groupNames;
    double m_total = 0;
};

} // namespace quenzit
