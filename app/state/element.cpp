/*
 * Keeps a holder's edges to the holders it watches, and its dispose callbacks, in step with its
 * builds. beginBuild marks the old edges unused and runs the callbacks, the build reuses or adds
 * edges, and endBuild removes those still unused. dispose runs the same clean-up for good,
 * dropping every edge.
 */
#include "state/element.h"

#include "state/provider_container.h"

#include <algorithm>

namespace quenzit {

void Ref::onDispose(std::function<void()> callback) const
{
    m_element->addDisposeCallback(std::move(callback));
}

bool Ref::mounted() const
{
    return !m_element->isDisposed();
}

ProviderContainer& Ref::container() const
{
    return m_element->owner();
}

ElementBase::ElementBase(ProviderContainer& owner, QString text, bool autoDispose)
    : m_owner(&owner)
    , m_text(std::move(text))
    , m_autoDispose(autoDispose)
{ }

ElementBase::~ElementBase() = default;

bool ElementBase::reuseDependency(const ElementBase* source)
{
    for (auto& dependency : m_dependencies) {
        // Selection edges are never reused: each build adds its own, and endBuild drops the old
        // ones.
        if (dependency.source == source && !dependency.selection) {
            dependency.used = true;
            return true;
        }
    }
    return false;
}

void ElementBase::addDependency(ElementBase* source, std::function<void()> remove, bool selection)
{
    m_dependencies.push_back({source, std::move(remove), selection, true});
    // Keeps a holder deeper than its sources: watching one at depth 2 makes it at least 3.
    // Dropping an edge never lowers it.
    m_depth = std::max(m_depth, source->m_depth + 1);
}

void ElementBase::addDisposeCallback(std::function<void()> callback)
{
    m_disposeCallbacks.push_back(std::move(callback));
}

void ElementBase::beginBuild()
{
    // Cleared before the build, so a mark made during it survives.
    m_dirty = false;
    m_building = true;
    for (auto& dependency : m_dependencies) {
        dependency.used = false;
    }
    runDisposeCallbacks();
}

void ElementBase::endBuild()
{
    m_building = false;
    dropDependencies(false);
}

void ElementBase::runDisposeCallbacks()
{
    // Emptying the list first means each callback runs once, and one registered meanwhile waits
    // for the next run.
    auto callbacks = std::exchange(m_disposeCallbacks, {});
    for (auto& callback : callbacks) {
        callback();
    }
}

void ElementBase::dropDependencies(bool all)
{
    // Take the edges out first: removing one may schedule the source's disposal, never run it.
    std::vector<Dependency> dropped;
    auto keep = std::stable_partition(m_dependencies.begin(), m_dependencies.end(),
        [all](const Dependency& dependency) { return !all && dependency.used; });
    std::move(keep, m_dependencies.end(), std::back_inserter(dropped));
    m_dependencies.erase(keep, m_dependencies.end());
    for (auto& dependency : dropped) {
        dependency.remove();
    }
}

void ElementBase::dispose()
{
    // Set first, so callbacks already see mounted() as false.
    m_disposed = true;
    runDisposeCallbacks();
    unmount();
    dropDependencies(true);
}

} // namespace quenzit
