#pragma once

#include "core/override/profile_bound_controller.h"
#include "models/profile/custom_overwrite_date.h"
#include "models/profile/proxy_group.h"

#include <QAbstractListModel>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quenzit {

// A profile's custom proxy groups as list rows, keyed by id: a list with the same groups in the
// same order reports changed rows only, so the rows (and one being dragged) stay what they are;
// any other change resets the rows. `valid` follows the profile's configuration and groups.
class ProxyGroupListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        GroupIdRole = Qt::UserRole + 1,
        NameRole,
        TypeNameRole,
        IconRole,
        ValidRole,
        GroupJsonRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setGroups(std::vector<ProxyGroup> groups);
    void setNames(std::optional<CustomOverwriteDate> names);
    const std::vector<ProxyGroup>& groups() const { return m_groups; }
    bool isValid(std::size_t row) const;

private:
    std::vector<ProxyGroup> m_groups;
    std::optional<CustomOverwriteDate> m_names;
};

// The custom proxy groups page of one profile: its groups in their stored order with each one's
// validity, the move a drag ends with, and the values the editor opens with.
//   groups                     the rows: groupId (decimal text), name, typeName, icon, valid,
//                              groupJson (exact)
//   count, loaded              the number of rows; whether the list has been read once
//   move(from, to)             a dropped row, `to` counted before the move
//   groupJson(index)           a row's group as exact JSON; "" out of range
//   newGroupJson()             what adding starts from: id -1, no name, Selector
class ProxyGroupListController : public ProfileBoundController {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* groups READ groups CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY countChanged)

public:
    explicit ProxyGroupListController(QObject* parent = nullptr);
    ~ProxyGroupListController() override;

    QAbstractItemModel* groups() { return &m_model; }
    const ProxyGroupListModel& model() const { return m_model; }
    int count() const { return static_cast<int>(m_model.groups().size()); }
    bool loaded() const { return m_loaded; }

    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE QString groupJson(int index) const;
    Q_INVOKABLE QString newGroupJson() const;

signals:
    void countChanged();

protected:
    void attachTo(ProviderContainer* container, std::optional<std::int64_t> profile) override;

private:
    bool m_loaded = false;
    ProxyGroupListModel m_model;
    struct Attached;
    std::unique_ptr<Attached> m_attached;
};

} // namespace quenzit
