#pragma once

#include "core/override/override_page_controller.h"
#include "core/override/rule_list_controller.h"
#include "core/override/scripts_controller.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace quenzit {

// The override screens' decisions for QML.
//   OverrideRules.statusColor(name, primary, tertiary, secondary, error)   a row's target colour
//   OverrideRules.ruleItemHeight(Theme.bodyLarge, Theme.bodyMedium)       the fixed row height
//   OverrideRules.addedRuleActions()                                      [{ name, text }] of the dialog
//   OverrideRules.hasParams(name)                                         the kind takes src/no-resolve
//   OverrideRules.kindText(name)                                          the kind's kernel text
//   OverrideRules.targetEntries()                                         DIRECT, REJECT, MATCH
//   OverrideRules.draftFor(rule)                                          the dialog's start fields
//   OverrideRules.emptyFields(draft)                                      label keys of empty fields
//   OverrideRules.submit(draft, rule)                                     the rule to return, or null
//   OverrideRules.invalidMessage(rule)                                    { key, argument }
//   OverrideRules.position(index, count)                                  a row's place in its group
class OverrideRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OverrideRules)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QColor statusColor(const QString& name, const QColor& primary, const QVariant& tertiary,
        const QColor& secondary, const QColor& error) const;
    Q_INVOKABLE double ruleItemHeight(const QFont& bodyLarge, const QFont& bodyMedium) const;
    Q_INVOKABLE QVariantList addedRuleActions() const;
    Q_INVOKABLE bool hasParams(const QString& name) const;
    Q_INVOKABLE QString kindText(const QString& name) const;
    Q_INVOKABLE QStringList targetEntries() const;
    Q_INVOKABLE QVariantMap draftFor(const QVariant& rule) const;
    Q_INVOKABLE QStringList emptyFields(const QVariantMap& draft) const;
    Q_INVOKABLE QVariant submit(const QVariantMap& draft, const QVariant& rule) const;
    Q_INVOKABLE QVariantMap invalidMessage(const QVariantMap& rule) const;
    Q_INVOKABLE QString position(int index, int count) const;
};

struct RuleListControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::RuleListController)
    QML_NAMED_ELEMENT(RuleListController)
};

struct OverridePageControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::OverridePageController)
    QML_NAMED_ELEMENT(OverridePageController)
};

struct ScriptsControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::ScriptsController)
    QML_NAMED_ELEMENT(ScriptsController)
};

} // namespace quenzit
