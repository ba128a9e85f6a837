/*
 * Builds the kernel-event listener once QML has finished the element, provided the state container
 * exists by then.
 */
#include "core_manager_element.h"

#include "core/kernel/core_event_manager.h"
#include "manager/core_manager.h"
#include "providers/global_state.h"

namespace quenzit {

CoreManagerElement::CoreManagerElement(QObject* parent)
    : QObject(parent)
{ }

CoreManagerElement::~CoreManagerElement() = default;

void CoreManagerElement::componentComplete()
{
    GlobalState& global = GlobalState::instance();
    if (!global.hasContainer() || m_manager)
        return;
    // The callback reads m_resumed at each call, so later changes of the property need no new
    // manager.
    m_manager = std::make_unique<CoreManager>(CoreManager::Collaborators {
        global.container(), CoreEventManager::instance(), [this] { return m_resumed; }});
}

} // namespace quenzit
