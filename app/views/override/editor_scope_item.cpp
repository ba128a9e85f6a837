/*
 * Holds an editing scope for QML. componentComplete() has the scope made by the given container
 * handle, or from the global container when there is no handle, then owns it and passes its
 * valueChanged() on. The scope is known only as a QObject, so its properties and methods are
 * reached by name. Until it exists, reads give null or empty values and changes answer false.
 */
#include "views/override/editor_scope_item.h"

#include "core/override/container_handle.h"
#include "providers/global_state.h"

#include <QMetaObject>

namespace quenzit {

EditorScopeItem::EditorScopeItem(QObject* parent)
    : QObject(parent)
{ }

EditorScopeItem::~EditorScopeItem()
{
    // Deleting a child also takes it off its parent's list, so the QObject destructor does not
    // delete it a second time.
    delete m_scope;
}

void EditorScopeItem::setContainerHandle(QObject* handle)
{
    if (handle == m_containerHandle) {
        return;
    }
    m_containerHandle = handle;
    emit containerHandleChanged();
}

void EditorScopeItem::setInitial(const QString& json)
{
    if (json == m_initial) {
        return;
    }
    m_initial = json;
    emit initialChanged();
}

// QML calls this after the initial property values are set, so the handle and the JSON are known
// here. The setters only store and announce, so a later change of either does not make a new
// scope.
void EditorScopeItem::componentComplete()
{
    QObject* made = nullptr;
    if (m_containerHandle) {
        // The handle may come from another copy of the core (a test's); its own factory makes
        // the scope in that copy.
        QMetaObject::invokeMethod(m_containerHandle, factoryName(), Qt::DirectConnection,
            Q_RETURN_ARG(QObject*, made), Q_ARG(QString, m_initial));
    } else if (GlobalState::instance().hasContainer()) {
        made = makeOwn(GlobalState::instance().container(), m_initial);
    }
    // Null covers a missing container, a factory call that did not go through and a factory that
    // made nothing.
    if (!made) {
        emit failed();
        return;
    }
    made->setParent(this);
    m_scope = made;
    // The string form of connect is needed because QObject itself declares no valueChanged().
    connect(m_scope, SIGNAL(valueChanged()), this, SIGNAL(valueChanged()));
    emit scopeChanged();
    emit valueChanged();
}

QObject* EditorScopeItem::handle() const
{
    return m_scope ? m_scope->property("handle").value<QObject*>() : nullptr;
}

QVariant EditorScopeItem::value() const
{
    return m_scope ? m_scope->property("value") : QVariant();
}

QString EditorScopeItem::json() const
{
    return m_scope ? m_scope->property("json").toString() : QString();
}

bool EditorScopeItem::update(const QString& json)
{
    // Stays false when there is no scope or the call by name fails.
    bool done = false;
    if (m_scope) {
        QMetaObject::invokeMethod(
            m_scope, "update", Qt::DirectConnection, Q_RETURN_ARG(bool, done), Q_ARG(QString, json));
    }
    return done;
}

bool EditorScopeItem::setField(const QString& name, const QVariant& value)
{
    bool done = false;
    if (m_scope) {
        QMetaObject::invokeMethod(m_scope, "setField", Qt::DirectConnection, Q_RETURN_ARG(bool, done),
            Q_ARG(QString, name), Q_ARG(QVariant, value));
    }
    return done;
}

QObject* ProxyGroupScopeItem::makeOwn(ProviderContainer& container, const QString& json) const
{
    // This handle lives only for the call, while the scope it returns is adopted by
    // componentComplete().
    ContainerHandle own(container);
    return own.proxyGroupScope(json);
}

QObject* RuleScopeItem::makeOwn(ProviderContainer& container, const QString& json) const
{
    ContainerHandle own(container);
    return own.ruleScope(json);
}

} // namespace quenzit
