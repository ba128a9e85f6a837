#pragma once

// The cards of one group's shown proxies for a grid or a list row. A row follows the state only
// once the view has asked for it, and only its own entries: a delay result touches the rows that
// resolve to that proxy under that URL, a new selection the two rows that lose and gain it, a pin
// likewise. A group of thousands therefore costs a holder per row only for the rows shown.

#include "enum/group_type.h"
#include "models/kernel/proxy.h"
#include "state/state.h"

#include <QAbstractListModel>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// What changes on one member's card (its delay under a test URL and, for a member that may be a
// group, its description), read once and then followed.
struct ProxyEntryWatch {
    std::string description;
    std::optional<std::int64_t> delay;
    Subscription delaySubscription;
    Subscription descriptionSubscription;

    enum class Changed { delay, description };
    // Reads the member's entries and follows them; `changed` runs after each later change. The
    // watch must stay where it is while it follows (the callbacks refer to it).
    void follow(ProviderContainer& container, const Proxy& proxy, const std::optional<std::string>& testUrl,
        std::function<void(Changed)> changed);
    void stop();
};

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

    // At most this many rows follow the state at once (far more than a window shows); past that
    // the row read longest ago lets go, and is read afresh when the view next asks for it.
    static constexpr std::size_t kFollowedRows = 384;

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
    // How many rows follow the state now.
    std::size_t followedRows() const { return m_followed.size(); }

private:
    struct Row {
        ProxyEntryWatch watch;
        bool followed = false;
        std::uint64_t lastRead = 0;
    };

    void clear();
    void touchNamed(const std::optional<std::string>& name, int role);
    // The row, following the state from now on.
    const Row& followedRow(std::size_t at);
    void letGoOfOldest();

    ProviderContainer* m_container = nullptr;
    std::string m_groupName;
    GroupType m_type = GroupType::Selector;
    std::optional<std::string> m_testUrl;
    std::vector<Proxy> m_proxies;
    std::vector<Row> m_rows;
    std::vector<std::size_t> m_followed; // the rows that follow
    std::uint64_t m_reads = 0;
    std::optional<std::string> m_selected;
    std::optional<std::string> m_pinned;
    Subscription m_selectedSubscription;
    Subscription m_pinnedSubscription;
};

} // namespace quenzit
