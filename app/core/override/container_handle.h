#pragma once

#include "state/provider_container.h"

#include <QObject>

namespace quenzit {

// A state container of a test's or the gallery's own, handed to the screens as an object. The
// app library carries its own copy of the core, so controllers that work on this container must
// come from the copy that made it: the screens ask the handle for them (they make their own over
// the app's container when no handle is given).
class ContainerHandle : public QObject {
    Q_OBJECT

public:
    // New controllers over this container, already attached.
    Q_INVOKABLE QObject* ruleList();
    Q_INVOKABLE QObject* overridePage();
    Q_INVOKABLE QObject* scripts();
    Q_INVOKABLE QObject* proxyGroupList();
    Q_INVOKABLE QObject* proxyGroupEditor();
    // An editor sheet's scope over this container (EditedItemScope) with the record as JSON
    // text; an empty text opens it with the adding default. Null for a text that is no record.
    Q_INVOKABLE QObject* proxyGroupScope(const QString& json);
    Q_INVOKABLE QObject* ruleScope(const QString& json);
    // The member pages' editor (MemberListEditor) of the group under edit in this scope: field
    // "proxies" or "use", the profile id as decimal text. Null outside a group editor's scope.
    Q_INVOKABLE QObject* memberListEditor(const QString& field, const QString& profileId);
    // The icon page's state (IconEditState) starting from the group's icon text.
    Q_INVOKABLE QObject* iconEditor(const QString& icon);
    // The rule editor (CustomRuleEditor) of the rule under edit in this handle's container, a
    // rule scope's; owned by the handle. The sheet sets its profile.
    Q_INVOKABLE QObject* customRuleEditor();

    explicit ContainerHandle(ProviderContainer& container, QObject* parent = nullptr)
        : QObject(parent)
        , m_container(container)
    { }

    ProviderContainer& container() const { return m_container; }

private:
    ProviderContainer& m_container;
};

// The container of the handle, else the app's; none before start-up made it.
ProviderContainer* containerOf(const QObject* handle);

} // namespace quenzit
