/*
 * Finds or creates the live element behind a holder and links elements, notifiers and refs, so
 * that a change reaches whoever depends on it. resolve() picks the container an element lives in;
 * read(), listen(), notifier() and Ref::watch() go through it. On a change, notify() runs
 * callbacks and marks dependents dirty, and flush() then rebuilds those, shallowest first. When an
 * element loses its last listener, an auto-dispose check is requested for it. All of it relies on
 * one thread, which resolve() asserts.
 */
#pragma once

#include "state/element.h"
#include "state/holder_key.h"
#include "state/override.h"
#include "state/subscription.h"

#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace quenzit {

template <class H> using StateOf = typename H::State;

// A projection of a holder's value. Whoever watches or listens to it is told only when the
// projection changes by equality, not on every change of the holder.
template <class H, class F> class Selection {
public:
    using Holder = H;
    using State = std::decay_t<std::invoke_result_t<const F&, const StateOf<H>&>>;

    Selection(const H& holder, F projection)
        : m_holder(holder)
        , m_projection(std::move(projection))
    { }

    const H& holder() const { return m_holder; }
    State project(const StateOf<H>& value) const { return m_projection(value); }
    const F& projection() const { return m_projection; }

private:
    // Plain holders are process-wide constants; family members are small values.
    std::conditional_t<H::isMember, H, const H&> m_holder;
    // Held by value, so a temporary lambda given to select() lives on in the selection; listen()
    // and watch() copy it into their listeners.
    F m_projection;
};

template <class H, class F> Selection<H, std::decay_t<F>> select(const H& holder, F&& projection)
{
    return Selection<H, std::decay_t<F>>(holder, std::forward<F>(projection));
}

template <class T> struct IsSelection : std::false_type { };
template <class H, class F> struct IsSelection<Selection<H, F>> : std::true_type { };

// The one container of state holders. Created once with the start-up seeds; nested scopes are
// containers made over a parent that supply some holders for one part of the screen. Everything
// runs on the UI thread.
class ProviderContainer {
public:
    // Runs a task later on the UI thread's event loop; auto-dispose checks are deferred with it.
    using Post = std::function<void(std::function<void()>)>;

    explicit ProviderContainer(std::vector<Override> seeds = {}, Post post = {});
    // A nested scope: the holders overridden here live here; all others are those of parent.
    ProviderContainer(ProviderContainer& parent, std::vector<Override> overrides);
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // Reads once without subscribing; an auto-dispose holder read this way is dropped soon after.
    template <class H> auto read(const H& holder);

    // Calls back with (previous, next) on every change; with fireImmediately also at once with
    // (null, current). The subscription keeps an auto-dispose holder alive.
    template <class H, class F>
    Subscription listen(const H& holder, F callback, bool fireImmediately = false);

    // The notifier object of a live notifier holder, without subscribing.
    template <class H> auto notifier(const H& holder);

    // Whether the holder currently has a live instance (in this scope or above).
    template <class H> bool exists(const H& holder) const;

    // Runs the pending auto-dispose checks now instead of on the event loop.
    void disposeUnused();

    // Internals shared with Ref and the elements.
    template <class H> Element<StateOf<H>>& resolve(const H& holder);
    void markDirty(ElementBase* element);
    void flush();
    // Holders are never shared with other threads; workers get copies of values.
    void assertOwnThread() const;
    void scheduleDispose(ElementBase* element);

private:
    // Hides the key type, so that one map can hold the tables of families with different keys. The
    // container's destructor reaches the elements through collect() without knowing that type.
    struct MemberTableBase {
        virtual ~MemberTableBase() = default;
        virtual void collect(std::vector<ElementBase*>& out) = 0;
    };
    template <class Key> struct MemberTable final : MemberTableBase {
        std::unordered_map<Key, std::unique_ptr<ElementBase>, KeyHash<Key>> members;
        void collect(std::vector<ElementBase*>& out) override
        {
            for (auto& entry : members) {
                out.push_back(entry.second.get());
            }
        }
    };

    template <class H> const void* keyOf(const H& holder) const
    {
        if constexpr (H::isMember) {
            return &holder.key();
        } else {
            (void)holder;
            return nullptr;
        }
    }

    const Override* findOverride(const void* origin, const void* key) const;
    template <class H> Element<StateOf<H>>* find(const H& holder) const;
    template <class H> Element<StateOf<H>>& create(const H& holder, const Override* override);
    void disposeElement(ElementBase* element);
    void addOverrides(std::vector<Override> overrides);

    // Neither the parent nor the root is owned. Both must outlive a nested scope, whose destructor
    // still takes its elements out of the root's queues.
    ProviderContainer* m_parent = nullptr;
    ProviderContainer* m_root = this;
    Post m_post;
    std::shared_ptr<ProviderContainer*> m_self;
    // Several entries may share an origin: overrides of a family's members all carry the family's
    // address and differ by their key test.
    std::unordered_multimap<const void*, Override> m_overrides;
    std::unordered_map<const void*, std::unique_ptr<ElementBase>> m_elements;
    std::unordered_map<const void*, std::unique_ptr<MemberTableBase>> m_families;
    bool m_tearingDown = false;
    QThread* m_thread;

    // Root only: the rebuild queue ordered by depth, and the pending auto-dispose checks.
    std::vector<ElementBase*> m_dirty;
    std::vector<ElementBase*> m_pendingDispose;
    bool m_flushing = false;
    bool m_disposePosted = false;
};

// ---- container templates --------------------------------------------------------------------

template <class H> Element<StateOf<H>>* ProviderContainer::find(const H& holder) const
{
    if constexpr (H::isMember) {
        auto table = m_families.find(holder.origin());
        if (table == m_families.end()) {
            return nullptr;
        }
        // The cast holds because a table is filed under its family's address and create() made it
        // with that family's key type.
        auto& members = static_cast<MemberTable<typename H::Key>&>(*table->second).members;
        auto found = members.find(holder.key());
        return found == members.end() ? nullptr : static_cast<Element<StateOf<H>>*>(found->second.get());
    } else {
        auto found = m_elements.find(holder.origin());
        return found == m_elements.end() ? nullptr : static_cast<Element<StateOf<H>>*>(found->second.get());
    }
}

template <class H> Element<StateOf<H>>& ProviderContainer::create(const H& holder, const Override* override)
{
    using S = StateOf<H>;
    // Null in two cases: there is no override, or it came from scoped(), which places the holder
    // in this scope but lets it build as usual.
    const auto* seed = override ? static_cast<const typename Element<S>::Seed*>(override->start()) : nullptr;
    auto element = std::make_unique<Element<S>>(
        *this, holder.toString(), holder.autoDispose(), holder.factory(), seed);
    Element<S>* raw = element.get();
    if constexpr (H::isMember) {
        using Key = typename H::Key;
        auto& slot = m_families[holder.origin()];
        if (!slot) {
            slot = std::make_unique<MemberTable<Key>>();
        }
        static_cast<MemberTable<Key>&>(*slot).members.emplace(holder.key(), std::move(element));
        // Erasing the entry destroys the element, so the function captures its own copies of the
        // origin and key.
        raw->m_detach = [this, origin = holder.origin(), key = holder.key()] {
            auto table = m_families.find(origin);
            static_cast<MemberTable<Key>&>(*table->second).members.erase(key);
        };
    } else {
        m_elements.emplace(holder.origin(), std::move(element));
        raw->m_detach = [this, origin = holder.origin()] { m_elements.erase(origin); };
    }
    // Mounted only once it is filed and can be detached: a lookup of the same holder from inside
    // mount() then finds this element instead of making a second one.
    raw->mount();
    return *raw;
}

template <class H> Element<StateOf<H>>& ProviderContainer::resolve(const H& holder)
{
    assertOwnThread();
    const void* key = keyOf(holder);
    // The nearest scope with a matching override owns the element. A holder without one lives in
    // the root even when a scope asks for it first, and its own watches then start from the root,
    // so it does not see what the scope supplies. Overriding it with scoped() has it built inside
    // the scope instead.
    for (ProviderContainer* scope = this; scope; scope = scope->m_parent) {
        if (const Override* override = scope->findOverride(holder.origin(), key)) {
            if (auto* element = scope->find(holder)) {
                return *element;
            }
            return scope->create(holder, override);
        }
    }
    if (auto* element = m_root->find(holder)) {
        return *element;
    }
    return m_root->create(holder, nullptr);
}

template <class H> bool ProviderContainer::exists(const H& holder) const
{
    // Looks for live elements and creates none. Overrides are not consulted, so a scope that has
    // not yet used its override still answers true when an instance lives above it.
    for (const ProviderContainer* scope = this; scope; scope = scope->m_parent) {
        if (scope->find(holder)) {
            return true;
        }
    }
    return false;
}

template <class H> auto ProviderContainer::read(const H& holder)
{
    if constexpr (IsSelection<H>::value) {
        return holder.project(read(holder.holder()));
    } else {
        auto& element = resolve(holder);
        // Queued before value() runs, so an element is still dropped later if that read raises.
        // One that has gained a listener by the time of the check stays.
        if (element.listenerCount() == 0) {
            scheduleDispose(&element);
        }
        return StateOf<H>(element.value());
    }
}

template <class H, class F>
Subscription ProviderContainer::listen(const H& holder, F callback, bool fireImmediately)
{
    if constexpr (IsSelection<H>::value) {
        using U = StateOf<H>;
        auto& element = resolve(holder.holder());
        if (element.listenerCount() == 0) {
            scheduleDispose(&element); // in case reading it fails; a listener keeps it
        }
        // Holds the last projection told, shared with the listener below. With a projection of
        // value / 10, a change from 12 to 17 keeps 1 and is silent; a further change to 23 calls
        // back with (1, 2).
        auto last = std::make_shared<U>(holder.project(element.value()));
        auto it = element.addListener(
            {nullptr, {}, [last, projection = holder.projection(), callback](const auto*, const auto& next) {
                 U projected = projection(next);
                 if (stateEquals(*last, projected)) {
                     return;
                 }
                 U previous = std::exchange(*last, std::move(projected));
                 callback(&previous, *last);
             }});
        auto* raw = &element;
        Subscription subscription(element.life(), [raw, it] { raw->removeListener(it); });
        if (fireImmediately) {
            // A copy, because the callback may change the holder, and *last would then change
            // under the reference it was given.
            U current = *last;
            callback(static_cast<const U*>(nullptr), current);
        }
        return subscription;
    } else {
        using S = StateOf<H>;
        auto& element = resolve(holder);
        if (element.listenerCount() == 0) {
            scheduleDispose(&element); // in case reading it fails; a listener keeps it
        }
        // Read before the listener is added, so a failing read leaves no listener behind.
        element.value();
        auto it = element.addListener(
            {nullptr, {}, [callback](const S* previous, const S& next) { callback(previous, next); }});
        auto* raw = &element;
        Subscription subscription(element.life(), [raw, it] { raw->removeListener(it); });
        if (fireImmediately) {
            S current = element.value();
            callback(static_cast<const S*>(nullptr), current);
        }
        return subscription;
    }
}

template <class H> auto ProviderContainer::notifier(const H& holder)
{
    static_assert(!std::is_void_v<typename H::Notifier>, "only notifier holders have a notifier");
    auto& element = resolve(holder);
    if (element.listenerCount() == 0) {
        scheduleDispose(&element);
    }
    // The caller shares ownership of the notifier, not of the element, so keeping this pointer
    // does not keep the holder alive. A notifier left without an element raises StateError from
    // ref().
    return std::static_pointer_cast<typename H::Notifier>(element.notifier());
}

// ---- element and notifier templates that need the container ---------------------------------

template <class S> void Element<S>::removeListener(ListenerIt it)
{
    if (!it->active) {
        return;
    }
    // Deactivated first, so that a notify() in progress skips it from now on. That loop may be
    // standing on this very node, so the node is erased here only when no notification runs;
    // otherwise sweep() erases it later.
    it->active = false;
    --m_activeListeners;
    if (m_notifying > 0) {
        m_needsSweep = true;
    } else {
        m_listeners.erase(it);
    }
    if (m_activeListeners == 0) {
        owner().scheduleDispose(this);
    }
}

template <class S> void Element<S>::sweep()
{
    m_needsSweep = false;
    m_listeners.remove_if([](const Listener& listener) { return !listener.active; });
}

template <class S> void Element<S>::notify(const S* previous, const S& next)
{
    // A counter and not a flag, since a callback may set off another notification of this element.
    // Only the outermost one may sweep, because the outer loops still hold iterators into the
    // list.
    ++m_notifying;
    // Listeners added while telling this change do not hear it.
    std::size_t remaining = m_listeners.size();
    try {
        for (auto it = m_listeners.begin(); remaining > 0 && it != m_listeners.end(); ++it, --remaining) {
            Listener& listener = *it;
            if (!listener.active) {
                continue;
            }
            if (listener.dependent) {
                // The test made by Ref::watch() also moves its remembered projection on, so it
                // must be called just once per change. A dependent without a test is marked on
                // every change.
                if (!listener.changed || listener.changed(next)) {
                    owner().markDirty(listener.dependent);
                }
            } else if (listener.callback) {
                listener.callback(previous, next);
            }
        }
    } catch (...) {
        // A callback that raises ends the round: later listeners are not told and flush() below is
        // not reached. The counter must still come down, or removed nodes would never be swept.
        if (--m_notifying == 0 && m_needsSweep) {
            sweep();
        }
        throw;
    }
    if (--m_notifying == 0 && m_needsSweep) {
        sweep();
    }
    // Comes after the loop, so a dependent that listens here through several selections is queued
    // once and rebuilt once for them all. Within a running flush() this call returns at once and
    // the outer loop does the work.
    owner().flush();
}

// Marks active dependents without asking their test for a change, and tells callbacks nothing.
template <class S> void Element<S>::notifyDependents()
{
    for (auto& listener : m_listeners) {
        if (listener.active && listener.dependent) {
            owner().markDirty(listener.dependent);
        }
    }
    owner().flush();
}

template <class S> void BasicNotifier<S>::setState(S next)
{
    // Without an element, or during its build, the state is only kept and no one is told from
    // here.
    if (!m_element || m_element->isBuilding()) {
        m_state = std::move(next);
        return;
    }
    if (!m_state) {
        m_state = std::move(next);
        m_element->stored(nullptr, *m_state);
        return;
    }
    // No comparison is made here; update() does that before it calls. The old state lives in a
    // local, so a listener must copy whatever it wants to keep of it.
    S previous = std::exchange(*m_state, std::move(next));
    m_element->stored(&previous, *m_state);
}

template <class S> Ref& BasicNotifier<S>::ref() const
{
    if (!m_element) {
        throw StateError("holder used after it was disposed");
    }
    return m_element->ref();
}

// ---- Ref templates --------------------------------------------------------------------------

template <class H> auto Ref::watch(const H& holder) const
{
    if constexpr (IsSelection<H>::value) {
        using U = StateOf<H>;
        if (!m_element->isBuilding()) {
            return m_element->owner().read(holder);
        }
        auto& source = m_element->owner().resolve(holder.holder());
        // Each watched selection gets a listener with its own last projection, so two projections
        // of one holder are tracked apart.
        auto last = std::make_shared<U>(holder.project(source.value()));
        auto it = source.addListener({m_element,
            [last, projection = holder.projection()](const auto& next) {
                U projected = projection(next);
                if (stateEquals(*last, projected)) {
                    return false;
                }
                *last = std::move(projected);
                return true;
            },
            {}});
        auto* raw = &source;
        m_element->addDependency(
            raw, [raw, it] { raw->removeListener(it); }, true);
        return *last;
    } else {
        if (!m_element->isBuilding()) {
            return m_element->owner().read(holder); // outside a build there is nothing to re-run
        }
        auto& source = m_element->owner().resolve(holder);
        if (!m_element->reuseDependency(&source)) {
            // The empty test makes each change of the source mark this element. The listener is
            // added before value() is read below, so the link is in place even if that read
            // raises.
            auto it = source.addListener({m_element, {}, {}});
            auto* raw = &source;
            m_element->addDependency(
                raw, [raw, it] { raw->removeListener(it); }, false);
        }
        return StateOf<H>(source.value());
    }
}

template <class H> auto Ref::read(const H& holder) const
{
    return m_element->owner().read(holder);
}

template <class H, class F> void Ref::listen(const H& holder, F callback, bool fireImmediately) const
{
    // The dispose callback holds the subscription, so it stays open until m_element runs that
    // callback, and the caller has no handle to keep.
    auto subscription = std::make_shared<Subscription>(
        m_element->owner().listen(holder, std::move(callback), fireImmediately));
    m_element->addDisposeCallback([subscription] { subscription->close(); });
}

template <class H> auto Ref::notifier(const H& holder) const
{
    return m_element->owner().notifier(holder);
}

} // namespace quenzit
