/*
 * Keeps the tabs and the selected index in step with the delivered group names and stores the
 * selected group's name after a frame. Rebuilding and selecting both queue that store, and the
 * generation number tells queued work whether its tabs still exist.
 */
#include "core/proxies/proxies_tab_logic.h"

#include <algorithm>
#include <utility>

namespace quenzit {

ProxiesTabLogic::ProxiesTabLogic(Hooks hooks)
    : m_hooks(std::move(hooks))
{ }

void ProxiesTabLogic::deliver(const TabNames& value)
{
    const std::optional<TabNames> previous = std::exchange(m_previous, value);
    // Updated even when the tabs are kept, because queued work compares against it to avoid
    // storing a name that is already current.
    m_current = value.current;
    if (previous && (*previous == value || previous->names == value.names))
        return;
    m_names = value.names;
    int index = -1;
    if (value.current) {
        const auto found = std::find(m_names.begin(), m_names.end(), *value.current);
        if (found != m_names.end())
            index = static_cast<int>(found - m_names.begin());
    }
    rebuild(static_cast<int>(m_names.size()), index);
}

void ProxiesTabLogic::rebuild(int length, int index)
{
    m_length = length;
    // A current group that is absent or not shown arrives as -1 and selects the first tab.
    m_index = length == 0 ? 0 : std::max(index, 0);
    // Raised before the store is queued, so that the new work carries the new number and older
    // work drops out.
    ++m_generation;
    if (m_hooks.rebuilt)
        m_hooks.rebuilt();
    if (length > 0)
        storeAfterFrame(m_index);
}

void ProxiesTabLogic::select(int index)
{
    if (index < 0 || index >= m_length || index == m_index)
        return;
    m_index = index;
    storeAfterFrame(index);
}

void ProxiesTabLogic::storeAfterFrame(int index)
{
    const int generation = m_generation;
    m_hooks.afterFrame([this, index, generation] {
        // Tabs rebuilt meanwhile: the new tabs store their own selection.
        if (generation != m_generation || index >= static_cast<int>(m_names.size()))
            return;
        const std::string& name = m_names[static_cast<std::size_t>(index)];
        if (m_current == name)
            return;
        m_hooks.updateCurrentGroupName(name);
    });
}

} // namespace quenzit
