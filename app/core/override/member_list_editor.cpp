/*
 * Edits one member list of the group held in a provider container and derives the rows and
 * candidates shown for it. remove and add only write names into pending sets; listeners on those
 * sets mirror them into members and arm debounced commits, which update the group and then empty
 * the set. A change of the group, the configuration or the overwrite data leads to refresh, which
 * rebuilds rows and sections and signals those that differ. leave commits what is pending before
 * detach drops the timers, subscriptions and handle. From then on container() gives null, which
 * turns reads into defaults and updates into no-ops.
 */
#include "core/override/member_list_editor.h"

#include "common/utils.h"
#include "enum/enum_table.h"
#include "providers/custom_overwrite_holders.h"
#include "providers/profile_state_holders.h"
#include "providers/selection_holders.h"

#include <QDebug>

#include <algorithm>

namespace quenzit {

namespace {

// These strings are the section kinds and also form the suffix of each pending key and of the
// proxies' debounce tags, so one spelling has to serve all three.
const char* const kMemberTargetsKind = "targets";
const char* const kMemberGroupsKind = "groups";
const char* const kMemberProxiesKind = "proxies";
const char* const kMemberProvidersKind = "providers";

QVariant memberSubtitleVariant(const std::optional<std::string>& subtitle)
{
    return subtitle ? QVariant(QString::fromStdString(*subtitle)) : QVariant();
}

QStringList memberTexts(const std::vector<std::string>& names)
{
    QStringList out;
    for (const std::string& name : names) {
        out.append(QString::fromStdString(name));
    }
    return out;
}

// An absent list reads as an empty one, so callers need not tell the two apart.
std::vector<std::string> memberListOf(const ProxyGroup& group, MemberField field)
{
    const auto& list = field == MemberField::proxies ? group.proxies : group.use;
    return list.value_or(std::vector<std::string> {});
}

} // namespace

std::vector<std::string> withoutPendingMembers(
    const std::vector<std::string>& list, const std::set<std::string>& pending)
{
    std::vector<std::string> kept;
    for (const std::string& name : list) {
        if (!pending.contains(name)) {
            kept.push_back(name);
        }
    }
    return kept;
}

std::vector<std::string> reorderedMembers(std::vector<std::string> list, std::size_t from, std::size_t to)
{
    // to may equal the size, which means a drop after the last row; from must name an existing
    // row.
    if (from >= list.size() || to > list.size()) {
        return list;
    }
    if (from < to) {
        // Erasing the moved name shifts everything behind it down by one. In [a, b, c, d], moving
        // 0 to 2 turns to into 1 and gives [b, a, c, d]; moving 3 to 1 needs no correction and
        // gives [a, d, b, c].
        --to;
    }
    std::string moved = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    return list;
}

std::optional<std::string> memberSubtitle(const std::string& name, const OrderedTextMap& proxyTypeMap)
{
    if (const std::string* type = proxyTypeMap.find(name)) {
        return *type;
    }
    if (name == "DIRECT") {
        return std::string("direct");
    }
    if (name == "REJECT") {
        return std::string("reject");
    }
    return std::nullopt;
}

std::vector<MemberCandidateSection> proxyCandidateSections(
    const ProxyGroup& group, const CustomOverwriteDate& date)
{
    // When proxies is absent, both iterators are value-initialised and compare equal, which makes
    // an empty range.
    std::set<std::string> excluded(
        group.proxies ? group.proxies->begin() : std::vector<std::string>::const_iterator {},
        group.proxies ? group.proxies->end() : std::vector<std::string>::const_iterator {});
    // The group's own name joins its members in the set, so a single lookup rules out both. A
    // group G with [DIRECT, p1] is offered REJECT but not DIRECT, p1 or G.
    excluded.insert(group.name);
    MemberCandidateSection targets {kMemberTargetsKind, {}};
    for (const char* target : {"DIRECT", "REJECT"}) {
        if (!excluded.contains(target)) {
            // With an empty type map, memberSubtitle falls through to its built-in names and gives
            // "direct" or "reject".
            targets.candidates.push_back({target, memberSubtitle(target, {})});
        }
    }
    MemberCandidateSection groups {kMemberGroupsKind, {}};
    for (const ProxyGroup& custom : date.proxyGroups) {
        if (!excluded.contains(custom.name)) {
            groups.candidates.push_back({custom.name, std::string(enumName(custom.type))});
        }
    }
    MemberCandidateSection proxies {kMemberProxiesKind, {}};
    for (const Proxy& proxy : date.proxies) {
        if (!excluded.contains(proxy.name)) {
            proxies.candidates.push_back({proxy.name, proxy.type});
        }
    }
    std::vector<MemberCandidateSection> sections;
    for (auto* section : {&targets, &groups, &proxies}) {
        if (!section->candidates.empty()) {
            sections.push_back(std::move(*section));
        }
    }
    return sections;
}

std::vector<MemberCandidateSection> providerCandidateSections(
    const ProxyGroup& group, const std::vector<std::string>& configurationProviders)
{
    const std::vector<std::string> used = memberListOf(group, MemberField::use);
    MemberCandidateSection providers {kMemberProvidersKind, {}};
    for (const std::string& name : configurationProviders) {
        if (std::find(used.begin(), used.end(), name) == used.end()) {
            providers.candidates.push_back({name, std::nullopt});
        }
    }
    // No section at all rather than an empty one, matching what proxyCandidateSections does.
    if (providers.candidates.empty()) {
        return {};
    }
    return {providers};
}

// The drawn key keeps this editor's pending sets apart from those of other editors in the same
// container. The subscriptions are set up before the first refresh, and their callbacks hold a
// bare this, so detach has to drop them before the object goes.
MemberListEditor::MemberListEditor(
    ContainerHandle& scope, MemberField field, std::int64_t profileId, TimerSource& timers, QObject* parent)
    : QObject(parent)
    , m_handle(&scope)
    , m_field(field)
    , m_profileId(profileId)
    , m_debouncer(timers)
    , m_key(Utils().id())
{
    // The scope's handle goes with the scope; nothing is read or written in it after that.
    connect(&scope, &QObject::destroyed, this, [this] { detach(); });
    ProviderContainer& container = scope.container();
    const auto refreshNow = [this](const auto*, const auto&) { refresh(); };
    m_subscriptions.push_back(container.listen(proxyGroupProvider, refreshNow));
    m_subscriptions.push_back(container.listen(clashConfigProvider(m_profileId), refreshNow));
    m_subscriptions.push_back(container.listen(customOverwriteDateProvider(m_profileId), refreshNow));
    m_subscriptions.push_back(container.listen(
        itemsProvider(m_key), [this](const Shared<std::set<std::string>>* previous, const auto& next) {
            // Writing an equal set again must not restart the wait. Emptying the set after a
            // commit does pass through here and arms one more timer, whose commit finds nothing
            // pending and returns.
            if (previous && previous->get() == next.get()) {
                return;
            }
            m_removals = next.get();
            emit pendingChanged();
            realRemove();
        }));
    for (const std::string& kind : additionKinds()) {
        m_subscriptions.push_back(container.listen(itemsProvider(additionKey(kind)),
            [this, kind](const Shared<std::set<std::string>>* previous, const auto& next) {
                if (previous && previous->get() == next.get()) {
                    return;
                }
                // The tap order of what is still pending; names put in from elsewhere go last.
                std::vector<std::string>& order = m_additions[kind];
                // A std::set iterates in sorted order, so the tap order exists only in
                // m_additions. With the order [c, a] and a new set {a, b}, c is dropped, a keeps
                // its place and b is appended: [a, b].
                std::erase_if(order, [&next](const std::string& name) { return !next.get().contains(name); });
                for (const std::string& name : next.get()) {
                    if (std::find(order.begin(), order.end(), name) == order.end()) {
                        order.push_back(name);
                    }
                }
                emit pendingChanged();
                realAdd(QString::fromStdString(kind));
            }));
    }
    refresh();
}

MemberListEditor::~MemberListEditor()
{
    leave();
}

std::vector<std::string> MemberListEditor::additionKinds() const
{
    if (m_field == MemberField::use) {
        return {kMemberProvidersKind};
    }
    return {kMemberTargetsKind, kMemberGroupsKind, kMemberProxiesKind};
}

// Null after detach or once the handle is destroyed. Callers fetch the pointer anew for each
// operation and test it instead of keeping it.
ProviderContainer* MemberListEditor::container() const
{
    return m_handle ? &m_handle->container() : nullptr;
}

QString MemberListEditor::fieldName() const
{
    return m_field == MemberField::proxies ? QStringLiteral("proxies") : QStringLiteral("use");
}

ProxyGroup MemberListEditor::group() const
{
    ProviderContainer* target = container();
    return target ? target->read(proxyGroupProvider) : ProxyGroup {};
}

QString MemberListEditor::groupName() const
{
    return QString::fromStdString(group().name);
}

bool MemberListEditor::includeAll() const
{
    const ProxyGroup current = group();
    const auto& flag
        = m_field == MemberField::proxies ? current.includeAllProxies : current.includeAllProviders;
    return flag.value_or(false);
}

// change receives the group as it is at the moment of the update, so a delayed commit builds on
// edits made during the wait instead of overwriting them with an older copy.
void MemberListEditor::updateGroup(const std::function<ProxyGroup(ProxyGroup)>& change)
{
    if (ProviderContainer* target = container()) {
        target->notifier(proxyGroupProvider)->update([&change](const ProxyGroup& current) {
            return change(current);
        });
    }
}

void MemberListEditor::refresh()
{
    ProviderContainer* target = container();
    if (!target) {
        return;
    }
    const ProxyGroup current = group();
    std::vector<std::string> list = memberListOf(current, m_field);
    std::vector<bool> valid;
    std::vector<std::optional<std::string>> subtitles;
    const auto config = target->read(clashConfigProvider(m_profileId));
    // picture is null while the configuration has no value; the type map and the provider list
    // then count as empty.
    const ClashConfig* picture = config.valueOrNull();
    // valid and subtitles get exactly one entry per name, because rows() reads all three lists
    // with the same index.
    for (const std::string& name : list) {
        if (m_field == MemberField::proxies) {
            valid.push_back(target->read(customOverwriteTargetIsValidProvider({m_profileId, name})));
            subtitles.push_back(memberSubtitle(name, picture ? picture->proxyTypeMap : OrderedTextMap {}));
        } else {
            valid.push_back(target->read(customOverwriteProxyProviderIsValidProvider({m_profileId, name})));
            // Providers have no subtitle, but an empty entry is still needed to keep the indexes
            // aligned.
            subtitles.emplace_back();
        }
    }
    std::vector<MemberCandidateSection> sections = m_field == MemberField::proxies
        ? proxyCandidateSections(current, target->read(customOverwriteDateProvider(m_profileId)))
        : providerCandidateSections(current, picture ? picture->proxyProviders : std::vector<std::string> {});

    // Sent on every refresh without a comparison, since groupName and includeAll are read from the
    // container and no earlier value is kept here to compare with.
    emit groupChanged();
    // The three lists are replaced together if any of them differs, so they cannot fall out of
    // step. When all are equal, no signal goes out and views keep their rows.
    if (list != m_list || valid != m_valid || subtitles != m_subtitles) {
        m_list = std::move(list);
        m_valid = std::move(valid);
        m_subtitles = std::move(subtitles);
        emit rowsChanged();
    }
    if (sections != m_sections) {
        m_sections = std::move(sections);
        emit sectionsChanged();
    }
}

QVariantList MemberListEditor::rows() const
{
    QVariantList out;
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        out.append(QVariantMap {{QStringLiteral("name"), QString::fromStdString(m_list[i])},
            {QStringLiteral("subtitle"), memberSubtitleVariant(m_subtitles[i])},
            {QStringLiteral("valid"), static_cast<bool>(m_valid[i])}});
    }
    return out;
}

QStringList MemberListEditor::names() const
{
    return memberTexts(m_list);
}

// The names come in the set's sorted order, not in the order of removal.
QStringList MemberListEditor::pendingRemovals() const
{
    return memberTexts({m_removals.begin(), m_removals.end()});
}

QVariantList MemberListEditor::sections() const
{
    QVariantList out;
    for (const MemberCandidateSection& section : m_sections) {
        QVariantList rows;
        QStringList names;
        for (const MemberCandidate& candidate : section.candidates) {
            rows.append(QVariantMap {{QStringLiteral("name"), QString::fromStdString(candidate.name)},
                {QStringLiteral("subtitle"), memberSubtitleVariant(candidate.subtitle)}});
            names.append(QString::fromStdString(candidate.name));
        }
        out.append(QVariantMap {{QStringLiteral("kind"), QString::fromStdString(section.kind)},
            {QStringLiteral("rows"), rows}, {QStringLiteral("names"), names}});
    }
    return out;
}

QVariantMap MemberListEditor::pendingAdditions() const
{
    QVariantMap out;
    // Each kind of this field gets a key, with an empty list if nothing waits there, so a reader
    // need not check for a missing one.
    for (const std::string& kind : additionKinds()) {
        const auto found = m_additions.find(kind);
        out.insert(QString::fromStdString(kind),
            memberTexts(found == m_additions.end() ? std::vector<std::string> {} : found->second));
    }
    return out;
}

std::set<std::string> MemberListEditor::pendingSet(const std::string& key) const
{
    ProviderContainer* target = container();
    return target ? target->read(itemsProvider(key)).get() : std::set<std::string> {};
}

void MemberListEditor::setPendingSet(const std::string& key, std::set<std::string> next)
{
    if (ProviderContainer* target = container()) {
        // The set is replaced as a whole, which gives the listeners an old and a new value to
        // compare. next is moved out inside the callback.
        target->notifier(itemsProvider(key))->update([&next](const Shared<std::set<std::string>>&) {
            return Shared<std::set<std::string>>(std::move(next));
        });
    }
}

void MemberListEditor::toggleIncludeAll()
{
    const MemberField field = m_field;
    updateGroup([field](ProxyGroup next) {
        auto& flag = field == MemberField::proxies ? next.includeAllProxies : next.includeAllProviders;
        // Takes effect at once, without a pending step: absent or false becomes true, and true
        // becomes false.
        flag = !flag.value_or(false);
        return next;
    });
}

void MemberListEditor::remove(const QString& name)
{
    if (m_left) {
        return;
    }
    // Only the set is written here; its listener calls realRemove, which arms the commit. A name
    // that is not in the list does no harm, as the commit just filters by the set.
    std::set<std::string> next = pendingSet(m_key);
    next.insert(name.toStdString());
    setPendingSet(m_key, std::move(next));
}

void MemberListEditor::realRemove()
{
    if (m_left || !attached()) {
        return;
    }
    const char* tag = m_field == MemberField::proxies ? "EditProxiesViewState_handleRealRemove"
                                                      : "EditProxyProvidersViewState_handleRealRemove";
    // Calls under one tag share one wait. Removing a at 0 ms and b at 300 ms leads to a single
    // commit of both at about 750 ms.
    m_debouncer.call(
        tag, [this] { commitRemovals(); }, kRemoveDelay);
}

// Does not test m_left, because leave sets that flag before it calls this for the final commit.
void MemberListEditor::commitRemovals()
{
    const std::set<std::string> pending = pendingSet(m_key);
    if (pending.empty() || !attached()) {
        return;
    }
    const MemberField field = m_field;
    updateGroup([field, &pending](ProxyGroup next) {
        auto& list = field == MemberField::proxies ? next.proxies : next.use;
        // An absent list becomes a present, possibly empty one here; reorder and commitAdditions
        // do the same.
        list = withoutPendingMembers(list.value_or(std::vector<std::string> {}), pending);
        return next;
    });
    // Emptied only after the group has changed. The other way round, the names would for a moment
    // be neither pending nor removed, and their rows could reappear.
    setPendingSet(m_key, {});
}

void MemberListEditor::reorder(int from, int to)
{
    // Checked before the casts below, which would wrap a negative index to a huge unsigned number.
    if (from < 0 || to < 0) {
        return;
    }
    const MemberField field = m_field;
    // Applied at once. The indexes count names pending removal too, because those stay in the
    // group's list until their commit.
    updateGroup([field, from, to](ProxyGroup next) {
        auto& list = field == MemberField::proxies ? next.proxies : next.use;
        list = reorderedMembers(list.value_or(std::vector<std::string> {}), static_cast<std::size_t>(from),
            static_cast<std::size_t>(to));
        return next;
    });
}

void MemberListEditor::add(const QString& name, const QString& kind)
{
    const std::string section = kind.toStdString();
    const std::vector<std::string> kinds = additionKinds();
    // An unknown kind is refused because its pending set would have no listener, so nothing would
    // ever commit it.
    if (m_left || std::find(kinds.begin(), kinds.end(), section) == kinds.end()) {
        return;
    }
    std::vector<std::string>& order = m_additions[section];
    const std::string text = name.toStdString();
    // A second tap on a waiting name keeps its first place in the order. The order is recorded
    // before the set is written, so the listener finds the name already placed.
    if (std::find(order.begin(), order.end(), text) == order.end()) {
        order.push_back(text);
    }
    std::set<std::string> next = pendingSet(additionKey(section));
    next.insert(text);
    setPendingSet(additionKey(section), std::move(next));
}

void MemberListEditor::realAdd(const QString& kind)
{
    if (m_left || !attached()) {
        return;
    }
    const std::string section = kind.toStdString();
    // Each proxies section has its own tag and so its own wait: a tap among the groups does not
    // put off the commit of the targets. The provider page has one kind and needs one tag.
    const std::string tag = m_field == MemberField::proxies
        ? "AddProxiesViewState_handleRealAdd_" + section
        : std::string("AddProxyProvidersViewState_handleRealAdd");
    m_debouncer.call(
        tag, [this, section] { commitAdditions(section); }, kAddDelay);
}

void MemberListEditor::commitAdditions(const std::string& kind)
{
    const std::set<std::string> pending = pendingSet(additionKey(kind));
    if (pending.empty() || !attached()) {
        return;
    }
    std::vector<std::string> added;
    // Walks the tap order, not the set, and takes only names that are still pending.
    for (const std::string& name : m_additions[kind]) {
        if (pending.contains(name)) {
            added.push_back(name);
        }
    }
    const MemberField field = m_field;
    updateGroup([field, &added](ProxyGroup next) {
        auto& list = field == MemberField::proxies ? next.proxies : next.use;
        std::vector<std::string> joined = list.value_or(std::vector<std::string> {});
        for (const std::string& name : added) {
            // Skips names that have become members in the meantime. A group [p1] with p3, p1, p2
            // tapped in that order becomes [p1, p3, p2].
            if (std::find(joined.begin(), joined.end(), name) == joined.end()) {
                joined.push_back(name);
            }
        }
        list = std::move(joined);
        return next;
    });
    m_additions[kind].clear();
    setPendingSet(additionKey(kind), {});
}

void MemberListEditor::leave()
{
    if (m_left) {
        return;
    }
    // Set before the commits: emptying the sets can reach the listeners, which call realRemove and
    // realAdd, and the flag stops those from arming new timers.
    m_left = true;
    if (attached()) {
        // The destructor calls this too, and an exception escaping from a destructor would end the
        // program.
        try {
            commitRemovals();
            for (const std::string& kind : additionKinds()) {
                commitAdditions(kind);
            }
        } catch (const std::exception& error) {
            qWarning("member list: pending changes not committed: %s", error.what());
        }
    }
    detach();
}

void MemberListEditor::detach()
{
    // These two loops have to cover every tag that realRemove and realAdd can build, for both
    // fields. A new kind needs its tag here as well, or its timer would stay armed after the page
    // is left.
    for (const std::string& tag : {std::string("EditProxiesViewState_handleRealRemove"),
             std::string("EditProxyProvidersViewState_handleRealRemove"),
             std::string("AddProxyProvidersViewState_handleRealAdd")}) {
        m_debouncer.cancel(tag);
    }
    for (const char* kind : {kMemberTargetsKind, kMemberGroupsKind, kMemberProxiesKind}) {
        m_debouncer.cancel(std::string("AddProxiesViewState_handleRealAdd_") + kind);
    }
    m_subscriptions.clear();
    const bool was = attached();
    m_handle = nullptr;
    if (was) {
        emit attachedChanged();
    }
}

} // namespace quenzit
