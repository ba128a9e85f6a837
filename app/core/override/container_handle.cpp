/*
 * Builds the objects that the override screens use from QML, each working on the container this
 * handle wraps. The list and page makers give the controller this handle first and attach it
 * afterwards. The scope makers turn JSON text into an optional record and open a nested container
 * over this one, whose own handle then serves the sheet's pages. Standard exceptions thrown while
 * a scope or member editor is made end here as a null object.
 */
#include "core/override/container_handle.h"

#include "core/override/custom_rule_editor.h"
#include "core/override/editor_scope.h"
#include "core/override/icon_edit_state.h"
#include "core/override/member_list_editor.h"
#include "core/override/override_page_controller.h"
#include "core/override/proxy_group_editor.h"
#include "core/override/proxy_group_list_controller.h"
#include "core/override/rule_list_controller.h"
#include "core/override/scripts_controller.h"
#include "providers/database_lists.h"
#include "providers/global_state.h"
#include "providers/icon_file_cache.h"

#include <QQmlEngine>

namespace quenzit {

QObject* ContainerHandle::ruleList()
{
    // No parent is given: an object that still has none when an invokable method returns it to QML
    // belongs to the engine, which may collect it once no script refers to it.
    auto* controller = new RuleListController;
    controller->setContainerHandle(this);
    controller->attach();
    return controller;
}

QObject* ContainerHandle::overridePage()
{
    auto* controller = new OverridePageController;
    controller->setContainerHandle(this);
    controller->attach();
    return controller;
}

QObject* ContainerHandle::scripts()
{
    auto* controller = new ScriptsController;
    controller->setContainerHandle(this);
    controller->attach();
    return controller;
}

QObject* ContainerHandle::proxyGroupList()
{
    auto* controller = new ProxyGroupListController;
    controller->setContainerHandle(this);
    controller->attach();
    return controller;
}

QObject* ContainerHandle::proxyGroupEditor()
{
    auto* controller = new ProxyGroupEditController;
    controller->setContainerHandle(this);
    controller->attach();
    return controller;
}

namespace {

// The record in a scope's starting JSON text; none for an empty text; throws for a bad one.
template <class Record> std::optional<Record> editedRecordFromText(const QString& json)
{
    // Text of blanks alone counts as empty too and opens the scope for adding.
    if (json.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return Record::fromJson(decodeJson(json.toStdString()));
}

} // namespace

QObject* ContainerHandle::proxyGroupScope(const QString& json)
{
    try {
        // The pointer is released only after the scope is complete, so a throw on the way leaks
        // nothing.
        return makeProxyGroupEditorScope(m_container, editedRecordFromText<ProxyGroup>(json)).release();
    } catch (const std::exception&) {
        return nullptr;
    }
}

QObject* ContainerHandle::ruleScope(const QString& json)
{
    try {
        return makeRuleEditorScope(m_container, editedRecordFromText<Rule>(json)).release();
    } catch (const std::exception&) {
        return nullptr;
    }
}

QObject* ContainerHandle::memberListEditor(const QString& field, const QString& profileId)
{
    bool ok = false;
    // The id comes as text because a QML number is a double, exact only up to 2^53. Empty,
    // non-decimal or out-of-range text clears ok.
    const qint64 id = profileId.toLongLong(&ok);
    // With other names turned away here, the choice below may take whatever is not "proxies" as
    // "use".
    if (!ok || (field != QLatin1String("proxies") && field != QLatin1String("use"))) {
        return nullptr;
    }
    try {
        return new MemberListEditor(*this,
            field == QLatin1String("proxies") ? MemberField::proxies : MemberField::use, id, qtTimerSource());
    } catch (const std::exception&) {
        return nullptr; // no group under edit here
    }
}

QObject* ContainerHandle::iconEditor(const QString& icon)
{
    db::Database* database = m_container.read(databaseProvider);
    IconEditState::RecordsQuery query;
    if (database) {
        // The function keeps the bare pointer, so the database must outlive the state. Without a
        // database the query stays an empty std::function, which throws if called.
        query = [database](std::string text) { return database->iconRecordsDao().query(std::move(text)); };
    }
    return new IconEditState(icon, {std::move(query), &iconFileCache(), qtTimerSource(), systemClock()});
}

// A further call makes another editor; it does not return the earlier one.
QObject* ContainerHandle::customRuleEditor()
{
    // Owned by this handle, never by the script engine: a scope's handle, and the editor with it,
    // ends before the scope's container that the editor listens to.
    auto* editor = new CustomRuleEditor(m_container, this);
    QQmlEngine::setObjectOwnership(editor, QQmlEngine::CppOwnership);
    return editor;
}

ProviderContainer* containerOf(const QObject* handle)
{
    // The cast gives null for a null handle and for an object of another type, so both lead to the
    // app's container.
    if (const auto* own = qobject_cast<const ContainerHandle*>(handle)) {
        return &own->container();
    }
    GlobalState& global = GlobalState::instance();
    return global.hasContainer() ? &global.container() : nullptr;
}

} // namespace quenzit
