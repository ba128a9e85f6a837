/*
 * Rebuilds holders whose sources changed and drops auto-dispose holders that no one listens to,
 * for a whole tree of containers. Both jobs use queues of raw element pointers kept in the root,
 * so nested scopes and their parents share one order of work. markDirty() fills the first queue
 * and flush() empties it; scheduleDispose() fills the second and disposeUnused(), posted to the
 * event loop, empties it. The queues own nothing, so an element must leave them before it is
 * destroyed.
 */
#include "state/provider_container.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace quenzit {

namespace {

// With depths 2, 0 and 1 queued, pop_heap yields 0, then 1, then 2.
struct DepthOrder {
    // std heap functions keep the greatest on top; the shallowest must come out first.
    bool operator()(const ElementBase* a, const ElementBase* b) const { return a->depth() > b->depth(); }
};

} // namespace

ProviderContainer::ProviderContainer(std::vector<Override> seeds, Post post)
    : m_post(std::move(post))
    , m_self(std::make_shared<ProviderContainer*>(this))
    , m_thread(QThread::currentThread())
{
    if (!m_post) {
        m_post = [](std::function<void()> task) { QTimer::singleShot(0, std::move(task)); };
    }
    addOverrides(std::move(seeds));
}

ProviderContainer::ProviderContainer(ProviderContainer& parent, std::vector<Override> overrides)
    : m_parent(&parent)
    , m_root(parent.m_root)
    , m_self(std::make_shared<ProviderContainer*>(this))
    , m_thread(parent.m_thread)
{
    addOverrides(std::move(overrides));
}

ProviderContainer::~ProviderContainer()
{
    // Set first, so that listeners dropped by the disposals below queue no check for an element of
    // this container. Elements of a parent that lose a listener here are still queued.
    m_tearingDown = true;
    std::vector<ElementBase*> elements;
    for (auto& entry : m_elements) {
        elements.push_back(entry.second.get());
    }
    for (auto& entry : m_families) {
        entry.second->collect(elements);
    }
    // Every element is disposed before any is destroyed, so edges between them stay valid.
    for (ElementBase* element : elements) {
        if (!element->isDisposed()) {
            element->dispose();
        }
    }
    auto& root = *m_root;
    auto mine = [this](const ElementBase* element) { return &element->owner() == this; };
    std::erase_if(root.m_pendingDispose, mine);
    if (std::erase_if(root.m_dirty, mine) > 0) {
        std::make_heap(root.m_dirty.begin(), root.m_dirty.end(), DepthOrder {});
    }
    m_families.clear();
    m_elements.clear();
}

void ProviderContainer::addOverrides(std::vector<Override> overrides)
{
    for (auto& override : overrides) {
        // Each plain holder takes at most one seed; family members are told apart by key.
        const void* origin = override.origin();
        // matches(nullptr) holds only for an override without a key test, which is how a plain
        // holder makes its own. A member's override fails it, so several may share one family.
        if (override.matches(nullptr) && m_overrides.count(origin) > 0) {
            throw StateError("a holder was given two seeds");
        }
        m_overrides.emplace(origin, std::move(override));
    }
}

const Override* ProviderContainer::findOverride(const void* origin, const void* key) const
{
    auto range = m_overrides.equal_range(origin);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.matches(key)) {
            return &it->second;
        }
    }
    return nullptr;
}

void ProviderContainer::assertOwnThread() const
{
    Q_ASSERT_X(QThread::currentThread() == m_thread, "ProviderContainer",
        "state holders are used on the UI thread only; hand workers copies of values");
}

void ProviderContainer::markDirty(ElementBase* element)
{
    auto& root = *m_root;
    // The flag keeps an element in the queue once, however many of its sources changed.
    if (element->m_dirty || element->m_building || element->m_disposed) {
        return;
    }
    element->m_dirty = true;
    root.m_dirty.push_back(element);
    std::push_heap(root.m_dirty.begin(), root.m_dirty.end(), DepthOrder {});
}

void ProviderContainer::flush()
{
    auto& root = *m_root;
    if (root.m_flushing) {
        return;
    }
    // A flush() called from within a rebuild returns at once, and the loop here takes up what was
    // queued meanwhile. If a rebuild raises, Reset clears the flag and the remaining elements wait
    // for the next flush.
    root.m_flushing = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset {root.m_flushing};
    // Shallow holders first: a holder rebuilds after everything it watches is up to date.
    while (!root.m_dirty.empty()) {
        std::pop_heap(root.m_dirty.begin(), root.m_dirty.end(), DepthOrder {});
        ElementBase* element = root.m_dirty.back();
        root.m_dirty.pop_back();
        if (element->m_dirty) {
            element->rebuild();
        }
    }
}

void ProviderContainer::scheduleDispose(ElementBase* element)
{
    auto& root = *m_root;
    if (!element->autoDispose() || element->m_pendingDispose || element->m_disposed
        || element->owner().m_tearingDown) {
        return;
    }
    element->m_pendingDispose = true;
    root.m_pendingDispose.push_back(element);
    // One posted task serves all checks queued before it runs. The weak pointer makes it do
    // nothing if the root is gone by then.
    if (!root.m_disposePosted) {
        root.m_disposePosted = true;
        std::weak_ptr<ProviderContainer*> self = root.m_self;
        root.m_post([self] {
            if (auto alive = self.lock()) {
                (*alive)->disposeUnused();
            }
        });
    }
}

void ProviderContainer::disposeUnused()
{
    auto& root = *m_root;
    root.m_disposePosted = false;
    // Disposing one holder can leave the holders it watched unobserved; they go in the same pass.
    while (!root.m_pendingDispose.empty()) {
        ElementBase* element = root.m_pendingDispose.back();
        root.m_pendingDispose.pop_back();
        element->m_pendingDispose = false;
        // Listeners are counted again because one may have arrived since the element was queued.
        if (!element->m_disposed && element->listenerCount() == 0) {
            element->owner().disposeElement(element);
        }
    }
}

void ProviderContainer::disposeElement(ElementBase* element)
{
    auto& root = *m_root;
    if (element->m_dirty) {
        std::erase(root.m_dirty, element);
        std::make_heap(root.m_dirty.begin(), root.m_dirty.end(), DepthOrder {});
    }
    element->dispose();
    // m_detach erases the map entry that owns the element, and the element's own m_detach with it,
    // so the function is moved out to outlast its call. The element pointer is dangling
    // afterwards.
    auto detach = std::move(element->m_detach);
    detach();
}

} // namespace quenzit
