/*
 * Holds the proxy group an editor sheet works on and turns each edit into new JSON text. The
 * with... methods copy m_current, change one field and answer the copy's JSON; the edit takes
 * effect when that text comes back through setCurrent, which parses it and signals. Helpers map a
 * field name from the sheet to a ProxyGroup member. attachTo binds a profile, which save and
 * deleteOrigin need to reach the stored list and the validity marks need for their names.
 * takeOrigin has to run before changed() can turn true or deleteOrigin can act.
 */
#include "core/override/proxy_group_editor.h"

#include "common/ids/snowflake.h"
#include "common/json/json_decode.h"
#include "providers/custom_overwrite_holders.h"
#include "providers/proxy_groups_holders.h"

#include <charconv>
#include <utility>

namespace quenzit {

namespace {

// Answers a pointer to member, so a caller can write whichever field was named with group.*member;
// nullptr means the name is not a text field. Names are matched exactly, case included.
std::optional<std::string> ProxyGroup::*groupTextField(const QString& field)
{
    static const std::pair<const char*, std::optional<std::string> ProxyGroup::*> kFields[] {
        {"filter", &ProxyGroup::filter},
        {"excludeFilter", &ProxyGroup::excludeFilter},
        {"excludeType", &ProxyGroup::excludeType},
        {"expectedStatus", &ProxyGroup::expectedStatus},
        {"url", &ProxyGroup::url},
        {"icon", &ProxyGroup::icon},
    };
    for (const auto& [name, member] : kFields) {
        if (field == QLatin1String(name)) {
            return member;
        }
    }
    return nullptr;
}

std::optional<bool> ProxyGroup::*groupFlagField(const QString& field)
{
    if (field == QLatin1String("hidden")) {
        return &ProxyGroup::hidden;
    }
    if (field == QLatin1String("disableUDP")) {
        return &ProxyGroup::disableUDP;
    }
    if (field == QLatin1String("lazy")) {
        return &ProxyGroup::lazy;
    }
    return nullptr;
}

std::optional<std::int64_t> ProxyGroup::*groupCountField(const QString& field)
{
    if (field == QLatin1String("maxFailedTimes")) {
        return &ProxyGroup::maxFailedTimes;
    }
    if (field == QLatin1String("interval")) {
        return &ProxyGroup::interval;
    }
    return nullptr;
}

QString groupEditorText(const std::optional<std::string>& text)
{
    return QString::fromStdString(text.value_or(std::string()));
}

QString groupTypeName(GroupType type)
{
    const std::string_view name = enumName(type);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString groupEditorJson(const ProxyGroup& group)
{
    return QString::fromStdString(toJson(group).dump());
}

} // namespace

ProxyGroupSaveOutcome saveEditedProxyGroup(ProxyGroups& groups, ProxyGroup group)
{
    if (group.name.empty()) {
        return ProxyGroupSaveOutcome::nameEmpty;
    }
    // The id is drawn before put, so the list receives the group under its final id. group is a
    // by-value copy: the caller's own group keeps id -1.
    if (group.id == -1) {
        group.id = snowflake().id();
    }
    return groups.put(group) ? ProxyGroupSaveOutcome::saved : ProxyGroupSaveOutcome::nameDuplicate;
}

std::optional<std::int64_t> typedCount(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12a" parses 12 but leaves end
    // short of the text and is refused. It accepts a leading minus, hence the test for '-', while
    // "+5" and " 5" already fail as errors. "007" gives 7, and 9223372036854775808, one past the
    // largest value, gives an out-of-range error.
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '-') {
        return std::nullopt;
    }
    return value;
}

ProxyGroup newEditedProxyGroup()
{
    ProxyGroup group;
    group.id = -1;
    group.type = GroupType::Selector;
    return group;
}

struct ProxyGroupEditController::Attached {
    ProviderContainer* container = nullptr;
    std::int64_t profile = 0;
    Subscription date;
    std::optional<CustomOverwriteDate> names;
};

ProxyGroupEditController::ProxyGroupEditController(QObject* parent)
    : ProfileBoundController(parent)
{
    m_currentText = groupEditorJson(m_current);
}

ProxyGroupEditController::~ProxyGroupEditController() = default;

void ProxyGroupEditController::setCurrent(const QString& json)
{
    // A text equal to the current one ends here, with no parsing and no signals, which also keeps
    // a two-way binding from looping.
    if (json == m_currentText) {
        return;
    }
    try {
        setCurrentGroup(ProxyGroup::fromJson(decodeJson(json.toStdString())));
    } catch (const std::exception& error) {
        qWarning("ProxyGroupEditController: not a group: %s", error.what());
    }
}

void ProxyGroupEditController::setCurrentGroup(ProxyGroup group)
{
    // changed() compares m_origin with m_current, so it has to be read before the group is
    // replaced; changedChanged then goes out when the answer flips, not on each edit.
    const bool wasChanged = changed();
    m_current = std::move(group);
    m_currentText = groupEditorJson(m_current);
    updateValidity();
    emit currentChanged();
    if (wasChanged != changed()) {
        emit changedChanged();
    }
}

void ProxyGroupEditController::takeOrigin()
{
    if (m_origin) {
        return;
    }
    m_origin = m_current;
    // No changedChanged is needed: changed() was false without an origin and is false again with
    // an origin equal to m_current.
    emit originChanged();
}

QVariantMap ProxyGroupEditController::fields() const
{
    const ProxyGroup& group = m_current;
    // Counts go out as text so that none ("") stays apart from a stored zero ("0").
    const auto count = [](const std::optional<std::int64_t>& value) {
        return value ? QString::number(*value) : QString();
    };
    // The id is decimal text because a QML number is a double, exact for integers up to 2^53,
    // which is less than a 64-bit id can need.
    return {
        {QStringLiteral("id"), QString::number(group.id)},
        {QStringLiteral("name"), QString::fromStdString(group.name)},
        {QStringLiteral("type"), groupTypeName(group.type)},
        {QStringLiteral("icon"), groupEditorText(group.icon)},
        {QStringLiteral("hidden"), group.hidden.value_or(false)},
        {QStringLiteral("disableUDP"), group.disableUDP.value_or(false)},
        {QStringLiteral("lazy"), group.lazy.value_or(false)},
        {QStringLiteral("filter"), groupEditorText(group.filter)},
        {QStringLiteral("excludeFilter"), groupEditorText(group.excludeFilter)},
        {QStringLiteral("excludeType"), groupEditorText(group.excludeType)},
        {QStringLiteral("expectedStatus"), groupEditorText(group.expectedStatus)},
        {QStringLiteral("url"), groupEditorText(group.url)},
        {QStringLiteral("maxFailedTimes"), count(group.maxFailedTimes)},
        {QStringLiteral("interval"), count(group.interval)},
        {QStringLiteral("proxiesCount"), static_cast<int>(group.proxies ? group.proxies->size() : 0)},
        {QStringLiteral("includeAllProxies"), group.includeAllProxies.value_or(false)},
        {QStringLiteral("providersCount"), static_cast<int>(group.use ? group.use->size() : 0)},
        {QStringLiteral("includeAllProviders"), group.includeAllProviders.value_or(false)},
    };
}

QStringList ProxyGroupEditController::typeNames() const
{
    QStringList names;
    for (GroupType type : enumValues<GroupType>()) {
        names.append(groupTypeName(type));
    }
    return names;
}

QString ProxyGroupEditController::withText(const QString& field, const QString& text) const
{
    ProxyGroup group = m_current;
    // name is a plain string, not an optional one, so it cannot sit in the groupTextField table
    // and is handled first. An unknown field logs a warning and the answer is the unchanged
    // group's JSON.
    if (field == QLatin1String("name")) {
        group.name = text.toStdString();
    } else if (const auto member = groupTextField(field)) {
        // An empty text is stored as an engaged optional holding "", which is not the same value
        // as none.
        group.*member = text.toStdString();
    } else {
        qWarning("ProxyGroupEditController: no text field %s", qPrintable(field));
    }
    return groupEditorJson(group);
}

QString ProxyGroupEditController::withCount(const QString& field, const QString& text) const
{
    ProxyGroup group = m_current;
    if (const auto member = groupCountField(field)) {
        group.*member = typedCount(text.toStdString());
    } else {
        qWarning("ProxyGroupEditController: no count field %s", qPrintable(field));
    }
    return groupEditorJson(group);
}

// Goes through typedCount as withCount does, so the text shown matches what would be stored: "007"
// gives "7", "12a" gives "".
QString ProxyGroupEditController::countText(const QString& text) const
{
    const auto value = typedCount(text.toStdString());
    return value ? QString::number(*value) : QString();
}

QString ProxyGroupEditController::withFlag(const QString& field, bool on) const
{
    ProxyGroup group = m_current;
    if (const auto member = groupFlagField(field)) {
        group.*member = on;
    } else {
        qWarning("ProxyGroupEditController: no flag %s", qPrintable(field));
    }
    return groupEditorJson(group);
}

QString ProxyGroupEditController::withType(const QString& name) const
{
    ProxyGroup group = m_current;
    // An unknown name leaves the type as it was, without a warning.
    if (const auto type = enumFromName<GroupType>(name.toStdString())) {
        group.type = *type;
    }
    return groupEditorJson(group);
}

QString ProxyGroupEditController::save()
{
    if (!m_attached) {
        // Opened without a profile or a state container: nothing can be stored, and the sheet
        // must not close as if it had been.
        qWarning("ProxyGroupEditController: no profile to save into");
        return QStringLiteral("unavailable");
    }
    auto groups = m_attached->container->notifier(proxyGroupsProvider(m_attached->profile));
    switch (saveEditedProxyGroup(*groups, m_current)) {
    case ProxyGroupSaveOutcome::saved:
        return {};
    case ProxyGroupSaveOutcome::nameEmpty:
        return QStringLiteral("proxyGroupNameEmpty");
    case ProxyGroupSaveOutcome::nameDuplicate:
        return QStringLiteral("proxyGroupNameDuplicate");
    }
    return {};
}

bool ProxyGroupEditController::deleteOrigin()
{
    // The id comes from the group as opened, so edits to the current group have no effect on what
    // is deleted. An origin with id -1 marks a new group, which has no stored entry to remove.
    if (!m_attached || !m_origin || m_origin->id == -1) {
        return false;
    }
    m_attached->container->notifier(proxyGroupsProvider(m_attached->profile))->delById(m_origin->id);
    return true;
}

void ProxyGroupEditController::attachTo(ProviderContainer* target, std::optional<std::int64_t> profile)
{
    m_attached.reset();
    if (!target || !profile) {
        updateValidity();
        return;
    }
    auto attached = std::make_unique<Attached>();
    attached->container = target;
    attached->profile = *profile;
    // The state moves into m_attached before listen is called, because updateValidity reads the
    // names through m_attached: a callback running inside listen would otherwise find it null. raw
    // stays valid, since moving a unique_ptr leaves the object where it is.
    Attached* raw = attached.get();
    m_attached = std::move(attached);
    raw->date = target->listen(
        customOverwriteDateProvider(*profile),
        [this, raw](const auto*, const CustomOverwriteDate& names) {
            raw->names = names;
            updateValidity();
        },
        true);
}

void ProxyGroupEditController::updateValidity()
{
    bool proxies = true;
    bool providers = true;
    if (m_attached && m_attached->names) {
        const CustomOverwriteDate& names = *m_attached->names;
        proxies = names.areValidMembers(m_current.proxies.value_or(std::vector<std::string> {}));
        providers = names.areValidProxyProviders(m_current.use.value_or(std::vector<std::string> {}));
    }
    // One signal serves both marks and goes out when at least one of them flips.
    if (proxies != m_proxiesValid || providers != m_providersValid) {
        m_proxiesValid = proxies;
        m_providersValid = providers;
        emit validityChanged();
    }
}

} // namespace quenzit
