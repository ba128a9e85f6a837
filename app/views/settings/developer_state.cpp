/*
 * Forwards the developer screen's actions to free functions that work on the provider container
 * behind the registry. The registry is held weakly, so each action tests it first and does nothing
 * when none is set or it has been destroyed.
 */
#include "developer_state.h"

#include "core/settings/developer_tools.h"
#include "state/holder_registry.h"

namespace quenzit {

QObject* DeveloperState::registry() const
{
    return m_registry.data();
}

void DeveloperState::setRegistry(QObject* registry)
{
    auto* next = qobject_cast<HolderRegistry*>(registry);
    if (next == m_registry) {
        return;
    }
    m_registry = next;
    emit registryChanged();
}

bool DeveloperState::crashTestOffered() const
{
    // Qualified, because the plain name would find this member and recurse without end.
    return quenzit::crashTestOffered();
}

void DeveloperState::logsTest()
{
    if (m_registry) {
        addTestLogs(m_registry->container());
    }
}

void DeveloperState::clearData()
{
    if (m_registry) {
        clearAllData(m_registry->container());
    }
}

void DeveloperState::pruneCache()
{
    if (m_registry) {
        pruneOrphanedFiles(m_registry->container());
    }
}

void DeveloperState::crash()
{
    if (m_registry) {
        forceCrashCore(m_registry->container());
    }
}

} // namespace quenzit
