#pragma once

// The cards of one group's shown proxies for a grid or a list row. Each row follows only its own
// entries of the state: a delay result touches the rows that resolve to that proxy under that
// URL, a new selection the two rows that lose and gain it, a pin likewise.

#include "enum/group_type.h"
#include "models/proxy.h"
#include "state/state.h"

#include <QAbstractListModel>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

class ProxyCardModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        TypeRole,
        DescriptionRole,
        DelayRole, // null when none was measured
        SelectedRole,
        PinnedRole,
    };

    explicit ProxyCardModel(QObject* parent = nullptr);
    ~ProxyCardModel() override;

    // Shows the proxies of the group, read from the container. A null container empties it.
    void reset(ProviderContainer* container, std::string groupName, GroupType type,
        std::optional<std::string> testUrl, std::vector<Proxy> proxies);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Proxy>& proxies() const { return m_proxies; }
    const std::string& groupName() const { return m_groupName; }
    GroupType groupType() const { return m_type; }
    const std::optional<std::string>& testUrl() const { return m_testUrl; }

private:
    struct Row {
        std::string description;
        std::optional<std::int64_t> delay;
        Subscription delaySubscription;
        Subscription descriptionSubscription;
    };

    void clear();
    void touchNamed(const std::optional<std::string>& name, int role);

    std::string m_groupName;
    GroupType m_type = GroupType::Selector;
    std::optional<std::string> m_testUrl;
    std::vector<Proxy> m_proxies;
    std::vector<Row> m_rows;
    std::optional<std::string> m_selected;
    std::optional<std::string> m_pinned;
    Subscription m_selectedSubscription;
    Subscription m_pinnedSubscription;
};

} // namespace quenzit
