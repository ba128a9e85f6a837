/*
 * Mirrors the rule held by the scope's ruleProvider into properties for QML and turns the sheet's
 * edits, saving and deleting into calls on notifiers. A setter does not touch m_rule: it updates
 * the notifier, and the listener made in the constructor copies the new rule back and emits the
 * signals. Setting a usable profile id starts the listeners for names, configuration and target
 * validity. The checks before saving and the steps for leaving come from the plain functions in
 * custom_rules.h.
 */
#include "core/override/custom_rule_editor.h"

#include "common/ids/snowflake.h"
#include "core/override/custom_rules.h"
#include "core/override/rule_list_model.h"
#include "providers/clash_config_holder.h"
#include "providers/custom_overwrite_holders.h"
#include "providers/profile_state_holders.h"
#include "providers/rules_holders.h"

namespace quenzit {

namespace {

QString customRuleEditorText(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString editorStepName(EditorSheetStep step)
{
    switch (step) {
    case EditorSheetStep::popPage:
        return QStringLiteral("popPage");
    case EditorSheetStep::askLeavePage:
        return QStringLiteral("askLeavePage");
    case EditorSheetStep::close:
        return QStringLiteral("close");
    case EditorSheetStep::askSave:
        return QStringLiteral("askSave");
    }
    // Each enumerator has returned above, so this serves only a value outside the enum.
    return QStringLiteral("close");
}

} // namespace

CustomRuleEditor::CustomRuleEditor(ProviderContainer& scope, QObject* parent)
    : QObject(parent)
    , m_container(scope)
{
    m_ruleSubscription = m_container.listen(
        ruleProvider,
        [this](const auto*, const Rule& rule) {
            // Both comparisons need the old rule, so they must come before m_rule is overwritten.
            const bool targetMoved = rule.ruleTarget != m_rule.ruleTarget;
            // Changing only the content from "a.com" to "b.com" leaves both flags false:
            // ruleChanged goes out alone and the rows are not rebuilt.
            const bool reshaped = rule.ruleAction != m_rule.ruleAction || rule.id != m_rule.id;
            m_rule = rule;
            emit ruleChanged();
            if (reshaped) {
                emit shapeChanged();
            }
            if (targetMoved) {
                // The validity holder is chosen by the target's name, so a new target needs a new
                // subscription.
                watchTarget();
            }
        },
        true);
}

// The subscriptions are declared last in the class and so are destroyed first, while the fields
// their callbacks write still exist.
CustomRuleEditor::~CustomRuleEditor() = default;

void CustomRuleEditor::setProfileId(const QString& id)
{
    // The same id again keeps the running subscriptions and emits nothing.
    if (id == m_profileId) {
        return;
    }
    m_profileId = id;
    emit profileIdChanged();
    watchProfile();
}

std::optional<std::int64_t> CustomRuleEditor::profile() const
{
    // "12" gives 12; empty, non-decimal or out-of-range text gives no profile, which the callers
    // treat as nothing to watch, store to or delete from.
    bool ok = false;
    const qint64 id = m_profileId.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(id) : std::nullopt;
}

void CustomRuleEditor::watchProfile()
{
    // The old profile's listeners go first, so they cannot write into the lists even when the new
    // id is unusable.
    m_namesSubscription = {};
    m_configSubscription = {};
    // This stands before the early return so that an unusable id also resets targetValid.
    watchTarget();
    const auto id = profile();
    if (!id) {
        return;
    }
    m_namesSubscription = m_container.listen(
        customOverwriteDateProvider(*id),
        [this](const auto*, const CustomOverwriteDate& date) {
            QVariantList groups;
            for (const ProxyGroup& group : date.proxyGroups) {
                groups.append(QVariantMap {{QStringLiteral("name"), QString::fromStdString(group.name)},
                    {QStringLiteral("type"), customRuleEditorText(enumName(group.type))}});
            }
            QVariantList proxies;
            for (const Proxy& proxy : date.proxies) {
                proxies.append(QVariantMap {{QStringLiteral("name"), QString::fromStdString(proxy.name)},
                    {QStringLiteral("type"), QString::fromStdString(proxy.type)}});
            }
            // The date can change in ways that leave names and types alone; comparing first keeps
            // namesChanged quiet then. A different order counts as a change.
            if (groups != m_groups || proxies != m_proxies) {
                m_groups = std::move(groups);
                m_proxies = std::move(proxies);
                emit namesChanged();
            }
        },
        true);
    m_configSubscription = m_container.listen(
        clashConfigProvider(*id),
        [this](const auto*, const AsyncValue<ClashConfig>& config) {
            // While it reloads or after a failure the last names known serve.
            const ClashConfig* value = config.valueOrNull();
            if (!value) {
                return;
            }
            QStringList ruleSets;
            for (const std::string& name : value->ruleProviders) {
                ruleSets.append(QString::fromStdString(name));
            }
            QStringList subRules;
            for (const std::string& name : value->subRules) {
                subRules.append(QString::fromStdString(name));
            }
            // A reload that brings the same names emits nothing, so lists built from them in QML
            // stay.
            if (ruleSets != m_ruleSets || subRules != m_subRules) {
                m_ruleSets = std::move(ruleSets);
                m_subRules = std::move(subRules);
                emit configChanged();
            }
        },
        true);
}

void CustomRuleEditor::watchTarget()
{
    m_targetSubscription = {};
    const auto id = profile();
    if (id) {
        // The key copies the target as it is now and does not follow m_rule, which is why the rule
        // listener calls this method again. Until the new listener reports, m_targetValid keeps
        // its earlier value.
        m_targetSubscription = m_container.listen(
            customOverwriteTargetIsValidProvider(NameCheckKey {*id, m_rule.ruleTarget}),
            [this](const auto*, bool next) {
                if (next != m_targetValid) {
                    m_targetValid = next;
                    emit targetValidChanged();
                }
            },
            true);
        return;
    }
    // Without a profile there is nothing to check the target against, so it counts as not valid;
    // the signal goes out only if it was valid before.
    if (m_targetValid) {
        m_targetValid = false;
        emit targetValidChanged();
    }
}

QVariantMap CustomRuleEditor::rule() const
{
    return ruleToVariant(m_rule);
}

QString CustomRuleEditor::ruleAction() const
{
    return customRuleEditorText(enumName(m_rule.ruleAction));
}

QVariantMap CustomRuleEditor::rows() const
{
    const CustomRuleRows rows = customRuleRows(m_rule.ruleAction);
    // QML reads these flags by key: for SUB_RULE, content and subRule are true and the other three
    // false.
    return {
        {QStringLiteral("content"), rows.content},
        {QStringLiteral("ruleSet"), rows.ruleSet},
        {QStringLiteral("target"), rows.target},
        {QStringLiteral("subRule"), rows.subRule},
        {QStringLiteral("flags"), rows.flags},
    };
}

QVariantList CustomRuleEditor::kinds() const
{
    QVariantList kinds;
    for (RuleAction action : enumValues<RuleAction>()) {
        kinds.append(QVariantMap {{QStringLiteral("name"), customRuleEditorText(enumName(action))},
            {QStringLiteral("descKey"), customRuleEditorText(ruleActionDescKey(action))}});
    }
    return kinds;
}

void CustomRuleEditor::edit(const std::function<void(Rule&)>& change)
{
    // The change is made on a copy that is returned to the notifier. The function is captured by
    // reference, so update() has to run it before returning.
    m_container.notifier(ruleProvider)->update([&change](Rule rule) {
        change(rule);
        return rule;
    });
}

void CustomRuleEditor::setKind(const QString& name)
{
    // An unknown name is ignored. Only the kind is replaced, so the values of fields the new kind
    // does not show remain in the rule.
    if (const auto kind = enumFromName<RuleAction>(name.toStdString())) {
        edit([kind](Rule& rule) { rule.ruleAction = *kind; });
    }
}

void CustomRuleEditor::setContent(const QString& text)
{
    // Empty text is stored as a present but empty value; the check before saving treats it like a
    // missing one.
    edit([text = text.toStdString()](Rule& rule) { rule.content = text; });
}

void CustomRuleEditor::setTarget(const QString& name)
{
    edit([name = name.toStdString()](Rule& rule) { rule.ruleTarget = name; });
}

void CustomRuleEditor::setRuleProvider(const QString& name)
{
    edit([name = name.toStdString()](Rule& rule) { rule.ruleProvider = name; });
}

void CustomRuleEditor::setSubRule(const QString& name)
{
    edit([name = name.toStdString()](Rule& rule) { rule.subRule = name; });
}

void CustomRuleEditor::setNoResolve(bool on)
{
    edit([on](Rule& rule) { rule.noResolve = on; });
}

void CustomRuleEditor::setSrc(bool on)
{
    edit([on](Rule& rule) { rule.src = on; });
}

void CustomRuleEditor::takeOrigin()
{
    if (!m_origin) {
        m_origin = m_rule;
        // The rule itself is the same, but the changed property notifies through this signal.
        // Until an origin is taken, changed() is false whatever was edited.
        emit ruleChanged();
    }
}

QString CustomRuleEditor::save()
{
    // The rule is checked before the profile, so a failed field is reported ahead of "unknown".
    if (const auto error = customRuleSaveError(m_rule)) {
        return QString::fromStdString(*error);
    }
    const auto id = profile();
    if (!id) {
        // The sheet opens only for a profile's list; without one there is nowhere to store.
        return QStringLiteral("unknown");
    }
    // The stored rule is a copy: a new id goes into that copy, while m_rule still has -1 when it
    // is handed over.
    m_container.notifier(profileCustomRulesProvider(*id))->put(customRuleForStorage(m_rule, [] {
        return snowflake().id();
    }));
    return {};
}

void CustomRuleEditor::remove()
{
    const auto id = profile();
    // A rule with id -1 has not been given a storage id, so there is nothing to delete by.
    if (!id || isNew()) {
        return;
    }
    m_container.notifier(profileCustomRulesProvider(*id))->delAll({m_rule.id});
}

QString CustomRuleEditor::backStep(bool selectorOpen) const
{
    // Before takeOrigin, changed() is false, so with no selector open this gives "close".
    return editorStepName(editorSheetBackStep(selectorOpen, changed()));
}

QString CustomRuleEditor::tapStep(bool selectorOpen) const
{
    // Differs from backStep only while a selector is open, where it gives "askLeavePage".
    return editorStepName(editorSheetTapStep(selectorOpen, changed()));
}

} // namespace quenzit
