#pragma once

#include "common/time/debouncer.h"
#include "core/override/container_handle.h"
#include "models/profile/custom_overwrite_date.h"
#include "models/profile/proxy_group.h"
#include "state/subscription.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenzit {

// Which of a custom group's member lists a page edits: `proxies` with `includeAllProxies`, or
// `use` (proxy providers) with `includeAllProviders`.
enum class MemberField { proxies, use };

// ---- the list operations, each giving a new list -------------------------------------------

// The list without the pending names, the others in their order.
std::vector<std::string> withoutPendingMembers(
    const std::vector<std::string>& list, const std::set<std::string>& pending);
// A drag from `from` dropped at `to`, counted before the removal (so a move down lands one
// lower). An index outside the list changes nothing.
std::vector<std::string> reorderedMembers(std::vector<std::string> list, std::size_t from, std::size_t to);

// One section of the add page: its kind ("targets", "groups", "proxies"; "providers" for the
// provider page) and its candidates with their subtitles (none: no subtitle).
struct MemberCandidate {
    std::string name;
    std::optional<std::string> subtitle;
    bool operator==(const MemberCandidate&) const = default;
};
struct MemberCandidateSection {
    std::string kind;
    std::vector<MemberCandidate> candidates;
    bool operator==(const MemberCandidateSection&) const = default;
};

// What the proxies add page offers: DIRECT and REJECT, the profile's custom groups, then the
// configuration's proxies, never the group itself nor a current member; empty sections left out.
std::vector<MemberCandidateSection> proxyCandidateSections(
    const ProxyGroup& group, const CustomOverwriteDate& date);
// What the provider add page offers: the configuration's providers, in its order, not in `use`.
std::vector<MemberCandidateSection> providerCandidateSections(
    const ProxyGroup& group, const std::vector<std::string>& configurationProviders);

// The subtitle of a member row of `proxies`: its type in the configuration, else "direct" or
// "reject" for the built-in targets, else none.
std::optional<std::string> memberSubtitle(const std::string& name, const OrderedTextMap& proxyTypeMap);

// The editing behind the member pages of one custom group (the proxies page, the provider page
// and their add pages; each page has its own editor). It works in the editor scope whose handle
// made it, on the group under edit there.
//
// Names the user removes or adds first wait in pending sets (in itemsProvider under a key drawn
// per editor) while their rows play their leave animation; a debounced commit then changes the
// group with one update of one field: removals 450 ms after the last change of the set or the
// last animation end (the page calls realRemove when an animation ends), additions 350 ms after
// the last tap of a section, appended in tap order. Leaving the page commits whatever still waits
// at once, as long as the scope exists: a row that left the list is never left undone.
class MemberListEditor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString field READ fieldName CONSTANT)
    Q_PROPERTY(QString profileId READ profileId CONSTANT)
    Q_PROPERTY(QString groupName READ groupName NOTIFY groupChanged)
    Q_PROPERTY(bool includeAll READ includeAll NOTIFY groupChanged)
    // [{ name, subtitle (null: none), valid }] in list order, pending names included.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QStringList names READ names NOTIFY rowsChanged)
    Q_PROPERTY(QStringList pendingRemovals READ pendingRemovals NOTIFY pendingChanged)
    // [{ kind, rows: [{ name, subtitle }], names }] of the add page, pending names included.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
    // kind -> names waiting to be added, in tap order.
    Q_PROPERTY(QVariantMap pendingAdditions READ pendingAdditions NOTIFY pendingChanged)
    Q_PROPERTY(bool attached READ attached NOTIFY attachedChanged)

public:
    static constexpr std::chrono::milliseconds kRemoveDelay {450};
    static constexpr std::chrono::milliseconds kAddDelay {350};

    MemberListEditor(ContainerHandle& scope, MemberField field, std::int64_t profileId, TimerSource& timers,
        QObject* parent = nullptr);
    ~MemberListEditor() override;

    MemberField field() const { return m_field; }
    QString fieldName() const;
    QString profileId() const { return QString::number(m_profileId); }
    QString groupName() const;
    bool includeAll() const;
    const std::vector<std::string>& list() const { return m_list; }
    QVariantList rows() const;
    QStringList names() const;
    QStringList pendingRemovals() const;
    const std::vector<MemberCandidateSection>& candidateSections() const { return m_sections; }
    QVariantList sections() const;
    QVariantMap pendingAdditions() const;
    bool attached() const { return m_handle != nullptr; }
    const std::string& pendingKey() const { return m_key; }

    // The include-all flag becomes the negation of its current value (absent counts as off).
    Q_INVOKABLE void toggleIncludeAll();
    // The name waits to be removed; its row starts leaving.
    Q_INVOKABLE void remove(const QString& name);
    // (Re)arms the commit of the removals: on every change of the set and at each animation end.
    Q_INVOKABLE void realRemove();
    Q_INVOKABLE void reorder(int from, int to);
    // The name waits to be added with its section.
    Q_INVOKABLE void add(const QString& name, const QString& kind);
    Q_INVOKABLE void realAdd(const QString& kind);
    // The page is gone: what still waits is committed now, and nothing fires later.
    Q_INVOKABLE void leave();

signals:
    void groupChanged();
    void rowsChanged();
    void pendingChanged();
    void sectionsChanged();
    void attachedChanged();

private:
    ProviderContainer* container() const;
    ProxyGroup group() const;
    void updateGroup(const std::function<ProxyGroup(ProxyGroup)>& change);
    void refresh();
    void setPendingSet(const std::string& key, std::set<std::string> next);
    std::set<std::string> pendingSet(const std::string& key) const;
    std::string additionKey(const std::string& kind) const { return m_key + "_" + kind; }
    std::vector<std::string> additionKinds() const;
    void commitRemovals();
    void commitAdditions(const std::string& kind);
    void detach();

    QPointer<ContainerHandle> m_handle;
    MemberField m_field;
    std::int64_t m_profileId;
    Debouncer m_debouncer;
    std::string m_key;
    bool m_left = false;

    std::vector<std::string> m_list;
    std::vector<bool> m_valid;
    std::vector<std::optional<std::string>> m_subtitles;
    std::vector<MemberCandidateSection> m_sections;
    std::set<std::string> m_removals;
    // Per kind, the pending names in the order they were tapped.
    std::map<std::string, std::vector<std::string>> m_additions;
    std::vector<Subscription> m_subscriptions;
};

} // namespace quenzit
