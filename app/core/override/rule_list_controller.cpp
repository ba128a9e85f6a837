/*
 * Shows one of three rule lists, global, added or custom, and applies a screen's edits to that
 * same list. Setters for the properties that choose the sources call reattach, which rebuilds the
 * subscriptions once attach has been asked for. attach picks the list and withList repeats the
 * choice for writes, so the two must change together. Rules, selection and disabled ids come back
 * through listeners: the methods that edit them write to providers, not to m_model or m_selection.
 */
#include "core/override/rule_list_controller.h"

#include "common/utils.h"
#include "core/override/custom_rules.h"
#include "providers/custom_overwrite_holders.h"
#include "providers/global_state.h"
#include "providers/rules_holders.h"
#include "providers/selection_holders.h"

namespace quenzit {

struct RuleListController::Attached {
    ProviderContainer* container = nullptr;
    Subscription rules;
    Subscription selection;
    Subscription disabled;
    Subscription names;
};

RuleListController::RuleListController(QObject* parent)
    : QObject(parent)
    , m_selectionKey(Utils().id())
{ }

RuleListController::~RuleListController() = default;

void RuleListController::setContainerHandle(QObject* handle)
{
    if (handle == m_containerHandle) {
        return;
    }
    m_containerHandle = handle;
    emit containerHandleChanged();
    reattach();
}

void RuleListController::setProfileId(const QString& id)
{
    if (id == m_profileId) {
        return;
    }
    m_profileId = id;
    emit profileIdChanged();
    reattach();
}

void RuleListController::setCustom(bool custom)
{
    if (custom == m_custom) {
        return;
    }
    m_custom = custom;
    emit customChanged();
    reattach();
}

void RuleListController::setDisabledFor(const QString& id)
{
    if (id == m_disabledFor) {
        return;
    }
    m_disabledFor = id;
    emit disabledForChanged();
    reattach();
}

void RuleListController::setAllowMatchTarget(bool allow)
{
    if (allow == m_allowMatchTarget) {
        return;
    }
    m_allowMatchTarget = allow;
    // The choice of list does not depend on this flag, so the model is told directly and the
    // subscriptions stay as they are.
    m_model.setAllowMatchTarget(allow);
    emit allowMatchTargetChanged();
}

void RuleListController::componentComplete()
{
    m_complete = true;
    attach();
}

void RuleListController::reattach()
{
    // Setters called before the first attach() just store their values. In QML, classBegin clears
    // m_complete, so the initial properties lead to one attach in componentComplete rather than
    // one per property.
    if (m_complete && m_attachAsked) {
        attach();
    }
}

ProviderContainer* RuleListController::container() const
{
    return containerOf(m_containerHandle);
}

// None has two causes, an empty id and one that is not a number. Callers tell them apart with
// m_profileId.isEmpty(): "" means the global list, "abc" means no list at all.
std::optional<std::int64_t> RuleListController::listProfile() const
{
    if (m_profileId.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 id = m_profileId.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(id) : std::nullopt;
}

template <class F> void RuleListController::withList(F&& apply)
{
    if (!m_attached) {
        return;
    }
    ProviderContainer& target = *m_attached->container;
    // m_custom counts together with a profile; with an empty id the global list is used whatever
    // its value.
    if (const auto profile = listProfile(); profile && m_custom) {
        apply(*target.notifier(profileCustomRulesProvider(*profile)));
    } else if (profile) {
        apply(*target.notifier(profileAddedRulesProvider(*profile)));
    } else if (m_profileId.isEmpty()) {
        apply(*target.notifier(globalRulesProvider));
    }
}

void RuleListController::attach()
{
    // Set before the container is looked up, so that after an attach that found none, a handle
    // arriving later still triggers a new one.
    m_attachAsked = true;
    m_attached.reset();
    ProviderContainer* target = container();
    if (!target) {
        return;
    }
    auto attached = std::make_unique<Attached>();
    attached->container = target;
    const auto onRules = [this](const auto*, const AsyncValue<SharedList<Rule>>& value) {
        const bool wasLoaded = m_loaded;
        const int before = count();
        // Follows the latest value, so it can turn false again, for example when the newly chosen
        // list has not been read yet.
        m_loaded = value.hasValue();
        m_model.setRules(carriedList(value));
        if (before != count() || wasLoaded != m_loaded) {
            emit countChanged();
        }
    };
    // Clears a checker left from an earlier custom list; without this its names would go on
    // judging the rows of a global or added list.
    m_model.setChecker({});
    if (const auto profile = listProfile(); profile && m_custom) {
        attached->rules = target->listen(profileCustomRulesProvider(*profile), onRules, true);
        // Only the targets and the sub-rules decide a row's validity; the other names of the
        // custom override leave the rows alone.
        struct CustomRuleNames {
            std::vector<std::string> ruleTargets;
            std::set<std::string> subRules;
            bool operator==(const CustomRuleNames&) const = default;
        };
        // Shared because the callback is not mutable and could not assign to an optional captured
        // by value. It starts empty, which compares unequal to any names, so the first delivery
        // sets the checker.
        auto last = std::make_shared<std::optional<CustomRuleNames>>();
        attached->names = target->listen(
            customOverwriteDateProvider(*profile),
            [this, last](const auto*, const CustomOverwriteDate& date) {
                CustomRuleNames names {date.ruleTargets, date.subRules};
                if (*last == names) {
                    return;
                }
                *last = names;
                m_model.setChecker([names = std::move(names)](const Rule& rule) {
                    return customRuleInvalid(rule, names.ruleTargets, names.subRules);
                });
            },
            true);
    } else if (profile) {
        attached->rules = target->listen(profileAddedRulesProvider(*profile), onRules, true);
    } else if (m_profileId.isEmpty()) {
        attached->rules = target->listen(globalRulesProvider, onRules, true);
    }
    attached->selection = target->listen(
        itemsProvider(m_selectionKey),
        [this](const auto*, const Shared<std::set<std::string>>& selection) {
            if (selection.get() != m_selection) {
                m_selection = selection.get();
                emit selectionChanged();
            }
        },
        true);
    bool ok = false;
    const qint64 disabledProfile = m_disabledFor.toLongLong(&ok);
    if (ok) {
        attached->disabled = target->listen(
            profileDisabledRuleIdsProvider(disabledProfile),
            [this](const auto*, const AsyncValue<SharedList<std::int64_t>>& ids) {
                const SharedList<std::int64_t> list = carriedList(ids);
                m_model.setDisabledIds({list.begin(), list.end()});
            },
            true);
    }
    // None of the callbacks above reads m_attached, so they may run inside listen, before it is
    // stored.
    m_attached = std::move(attached);
}

QStringList RuleListController::selection() const
{
    QStringList list;
    // The set is ordered as text, so "10" comes before "9"; this is not the order of the rows.
    for (const std::string& id : m_selection) {
        list.append(QString::fromStdString(id));
    }
    return list;
}

void RuleListController::setSelection(std::set<std::string> next)
{
    if (!m_attached) {
        return;
    }
    // m_selection is left alone here; the listener set up in attach updates it and emits
    // selectionChanged.
    m_attached->container->notifier(itemsProvider(m_selectionKey))
        ->setState(Shared<std::set<std::string>>(std::move(next)));
}

void RuleListController::toggleSelected(const QString& id)
{
    setSelection(toggledSelection(m_selection, id.toStdString()));
}

void RuleListController::selectAll()
{
    std::vector<std::string> ids;
    for (const Rule& rule : m_model.rules()) {
        ids.push_back(std::to_string(rule.id));
    }
    setSelection(selectAllToggled(m_selection, ids));
}

void RuleListController::clearSelection()
{
    setSelection({});
}

bool RuleListController::put(const QVariantMap& map)
{
    const std::optional<Rule> rule = ruleFromVariant(map);
    if (!rule || !m_attached) {
        return false;
    }
    withList([&](RuleList& list) { list.put(*rule); });
    return true;
}

void RuleListController::deleteSelected()
{
    if (!m_attached) {
        return;
    }
    // The ids are copied out as numbers before anything is deleted, as delAll takes numbers and
    // the selection is emptied afterwards. Text that stoll rejects is skipped.
    std::set<std::int64_t> ids;
    for (const std::string& id : m_selection) {
        try {
            ids.insert(std::stoll(id));
        } catch (const std::exception&) { }
    }
    withList([&](RuleList& list) { list.delAll(ids); });
    clearSelection();
}

void RuleListController::move(int from, int to)
{
    // to may equal count(), a drop below the last row, while from may not: with 3 rows, from runs
    // 0 to 2 and to runs 0 to 3.
    if (!m_attached || from < 0 || to < 0 || from >= count() || to > count()) {
        return;
    }
    const auto index = [](int value) { return static_cast<std::size_t>(value); };
    withList([&](RuleList& list) { list.order(index(from), index(to)); });
}

void RuleListController::setEnabled(const QString& ruleId, bool enabled)
{
    bool okProfile = false;
    bool okRule = false;
    const qint64 profile = m_disabledFor.toLongLong(&okProfile);
    const qint64 rule = ruleId.toLongLong(&okRule);
    if (!m_attached || !okProfile || !okRule) {
        return;
    }
    auto notifier = m_attached->container->notifier(profileDisabledRuleIdsProvider(profile));
    // The provider holds the ids that are switched off, so enabling removes the id and disabling
    // adds it.
    if (enabled) {
        notifier->del(rule);
    } else {
        notifier->put(rule);
    }
}

QVariantMap RuleListController::ruleAt(int index) const
{
    if (index < 0 || index >= count()) {
        return {};
    }
    return ruleToVariant(m_model.rules()[static_cast<std::size_t>(index)]);
}

QString RuleListController::ruleJson(const QVariantMap& rule) const
{
    const std::optional<Rule> parsed = ruleFromVariant(rule);
    return parsed ? QString::fromStdString(toJson(*parsed).dump()) : QString();
}

} // namespace quenzit
