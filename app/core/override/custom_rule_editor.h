#pragma once

#include "models/profile/rule.h"
#include "state/provider_container.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace quenzit {

// The rule under edit in one custom rule editor sheet of a profile, with every choice the sheet's
// pages offer and the steps of saving and leaving. It works in the sheet's rule scope (RuleScope,
// see EditedItemScope), whose `ruleProvider` holds the rule: the scope's handle makes it
// (ContainerHandle::customRuleEditor) and it ends with that handle, before the scope. The
// snapshot the exit check compares with is taken by takeOrigin (the sheet calls it one frame
// after it opens).
class CustomRuleEditor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(QVariantMap rule READ rule NOTIFY ruleChanged)
    // These change only with the kind or the id, so rows built from them stay while the user types.
    Q_PROPERTY(bool isNew READ isNew NOTIFY shapeChanged)
    Q_PROPERTY(QString ruleAction READ ruleAction NOTIFY shapeChanged)
    Q_PROPERTY(QVariantMap rows READ rows NOTIFY shapeChanged)
    Q_PROPERTY(bool changed READ changed NOTIFY ruleChanged)
    Q_PROPERTY(bool targetValid READ targetValid NOTIFY targetValidChanged)
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    Q_PROPERTY(QVariantList groups READ groups NOTIFY namesChanged)
    Q_PROPERTY(QVariantList proxies READ proxies NOTIFY namesChanged)
    Q_PROPERTY(QStringList ruleSets READ ruleSets NOTIFY configChanged)
    Q_PROPERTY(QStringList subRules READ subRules NOTIFY configChanged)

public:
    // `scope`: the container of a rule editor's scope; it outlives the editor.
    explicit CustomRuleEditor(ProviderContainer& scope, QObject* parent = nullptr);
    ~CustomRuleEditor() override;

    QString profileId() const { return m_profileId; }
    void setProfileId(const QString& id);

    QVariantMap rule() const;
    const Rule& current() const { return m_rule; }
    bool isNew() const { return m_rule.id == -1; }
    QString ruleAction() const;
    QVariantMap rows() const;
    bool changed() const { return m_origin && !(*m_origin == m_rule); }
    bool targetValid() const { return m_targetValid; }
    QVariantList kinds() const;
    QVariantList groups() const { return m_groups; }
    QVariantList proxies() const { return m_proxies; }
    QStringList ruleSets() const { return m_ruleSets; }
    QStringList subRules() const { return m_subRules; }

    // Each replaces one field of the rule under edit; the kind by its enum name.
    Q_INVOKABLE void setKind(const QString& name);
    Q_INVOKABLE void setContent(const QString& text);
    Q_INVOKABLE void setTarget(const QString& name);
    Q_INVOKABLE void setRuleProvider(const QString& name);
    Q_INVOKABLE void setSubRule(const QString& name);
    Q_INVOKABLE void setNoResolve(bool on);
    Q_INVOKABLE void setSrc(bool on);

    // Keeps the rule as it is now for the exit check; only the first call counts.
    Q_INVOKABLE void takeOrigin();
    // Checks the rule and hands it to the profile's custom rules: "" when it was handed over,
    // else the message key of the failed check (nothing stored then).
    Q_INVOKABLE QString save();
    // Deletes the stored rule from the profile's custom rules.
    Q_INVOKABLE void remove();
    // What a back request or a tap beside the sheet does now: "popPage", "askLeavePage",
    // "close" or "askSave".
    Q_INVOKABLE QString backStep(bool selectorOpen) const;
    Q_INVOKABLE QString tapStep(bool selectorOpen) const;

signals:
    void profileIdChanged();
    void ruleChanged();
    void shapeChanged();
    void targetValidChanged();
    void namesChanged();
    void configChanged();

private:
    std::optional<std::int64_t> profile() const;
    void edit(const std::function<void(Rule&)>& change);
    void watchProfile();
    void watchTarget();

    ProviderContainer& m_container;
    QString m_profileId;
    Rule m_rule = Rule::init();
    std::optional<Rule> m_origin;
    bool m_targetValid = false;
    QVariantList m_groups;
    QVariantList m_proxies;
    QStringList m_ruleSets;
    QStringList m_subRules;
    Subscription m_ruleSubscription;
    Subscription m_targetSubscription;
    Subscription m_namesSubscription;
    Subscription m_configSubscription;
};

} // namespace quenzit
