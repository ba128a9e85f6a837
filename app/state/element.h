#pragma once

#include "state/holder_base.h"
#include "state/state_equality.h"

#include <QString>

#include <cstddef>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quenzit {

class ProviderContainer;
class ElementBase;
template <class S> class Element;

// What a computed holder's function and a notifier see of the container: watch (read and re-run
// on change), read once, listen, reach a notifier, register dispose callbacks, ask mounted.
class Ref {
public:
    explicit Ref(ElementBase& element)
        : m_element(&element)
    { }

    template <class H> auto watch(const H& holder) const;
    template <class H> auto read(const H& holder) const;
    // Listens until this holder rebuilds or is disposed. The callback gets (previous, next);
    // previous is null on the immediate call.
    template <class H, class F> void listen(const H& holder, F callback, bool fireImmediately = false) const;
    template <class H> auto notifier(const H& holder) const;

    // Runs when the holder is disposed, and before each rebuild of a computed holder.
    void onDispose(std::function<void()> callback) const;
    bool mounted() const;
    ProviderContainer& container() const;

private:
    ElementBase* m_element;
};

// One live holder inside a container: its place in the dependency graph and its lifecycle.
// The typed value lives in Element<S> and its notifier.
class ElementBase {
public:
    ElementBase(ProviderContainer& owner, QString text, bool autoDispose);
    virtual ~ElementBase();
    ElementBase(const ElementBase&) = delete;
    ElementBase& operator=(const ElementBase&) = delete;

    const QString& text() const { return m_text; }
    bool autoDispose() const { return m_autoDispose; }
    ProviderContainer& owner() const { return *m_owner; }
    Ref& ref() { return m_ref; }
    std::weak_ptr<void> life() const { return m_life; }
    bool isBuilding() const { return m_building; }
    bool isDisposed() const { return m_disposed; }
    bool isDirty() const { return m_dirty; }
    int depth() const { return m_depth; }

    virtual std::size_t listenerCount() const = 0;
    virtual void rebuild() = 0;

    // Keeps the edge to source from the previous build; false when there is none to keep.
    bool reuseDependency(const ElementBase* source);
    void addDependency(ElementBase* source, std::function<void()> remove, bool selection);
    void addDisposeCallback(std::function<void()> callback);

protected:
    void beginBuild();
    void endBuild();
    void runDisposeCallbacks();
    virtual void unmount() = 0;

    std::exception_ptr m_error;

private:
    friend class ProviderContainer;

    struct Dependency {
        ElementBase* source;
        std::function<void()> remove;
        bool selection;
        bool used;
    };

    void dispose();
    void dropDependencies(bool all);

    ProviderContainer* m_owner;
    QString m_text;
    bool m_autoDispose;
    Ref m_ref {*this};
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    std::vector<Dependency> m_dependencies;
    std::vector<std::function<void()>> m_disposeCallbacks;
    std::function<void()> m_detach;
    int m_depth = 0;
    bool m_dirty = false;
    bool m_building = false;
    bool m_pendingDispose = false;
    bool m_disposed = false;
};

// The state of one holder and the operations its subclass (a notifier, or the wrapper of a
// computed function) builds on. Setting the state always stores it; listeners are told only
// when updateShouldNotify says the value changed.
template <class S> class BasicNotifier : public std::enable_shared_from_this<BasicNotifier<S>> {
    static_assert(
        HolderState<S>, "a holder's state must be copyable and comparable; hold collections as Shared<...>");

public:
    using State = S;

    virtual ~BasicNotifier() = default;
    BasicNotifier(const BasicNotifier&) = delete;
    BasicNotifier& operator=(const BasicNotifier&) = delete;

    const S& state() const
    {
        if (!m_state) {
            throw StateError("holder has no state yet");
        }
        return *m_state;
    }

    void setState(S next);

    // True exactly when next is a change from previous by the state type's equality.
    virtual bool updateShouldNotify(const S& previous, const S& next) const
    {
        return !stateEquals(previous, next);
    }

    // True from creation until the holder is disposed; a re-created holder has a new notifier.
    bool mounted() const { return m_element != nullptr; }

    Ref& ref() const;

protected:
    BasicNotifier() = default;

    // Produces the state: stores it with initialize(). previous is the state before a rebuild.
    virtual void runBuild(const S* previous) = 0;
    virtual void onUnmount() { }
    void initialize(S value) { m_state = std::move(value); }

private:
    template <class> friend class Element;

    Element<S>* m_element = nullptr;
    std::optional<S> m_state;
};

template <class S> class Element final : public ElementBase {
public:
    using Factory = std::function<std::shared_ptr<BasicNotifier<S>>()>;
    using Seed = std::function<S()>;

    struct Listener {
        ElementBase* dependent = nullptr; // a watching holder: marked to rebuild
        std::function<bool(const S&)> changed; // a selection: did the projection change
        std::function<void(const S*, const S&)> callback; // an outside listener
        bool active = true;
    };
    using ListenerIt = typename std::list<Listener>::iterator;

    Element(ProviderContainer& owner, QString text, bool autoDispose, Factory factory, const Seed* seed)
        : ElementBase(owner, std::move(text), autoDispose)
        , m_factory(std::move(factory))
        , m_seed(seed)
    { }

    ~Element() override
    {
        if (m_notifier && m_notifier->m_element == this) {
            m_notifier->m_element = nullptr;
        }
    }

    void mount()
    {
        m_notifier = m_factory();
        m_notifier->m_element = this;
        if (m_seed) {
            m_notifier->m_state = (*m_seed)();
            return;
        }
        beginBuild();
        runBuild(nullptr);
        endBuild();
    }

    // The current value, brought up to date first; raises the error of a failed build.
    const S& value()
    {
        if (isBuilding()) {
            throw StateError("holder depends on itself: " + text().toStdString());
        }
        if (needsRebuild()) {
            rebuild();
        }
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        return *m_notifier->m_state;
    }

    const std::shared_ptr<BasicNotifier<S>>& notifier() const { return m_notifier; }

    ListenerIt addListener(Listener listener)
    {
        m_listeners.push_back(std::move(listener));
        ++m_activeListeners;
        return std::prev(m_listeners.end());
    }

    void removeListener(ListenerIt it);

    std::size_t listenerCount() const override { return m_activeListeners; }

    void rebuild() override
    {
        beginBuild();
        std::optional<S> previous = std::exchange(m_notifier->m_state, std::nullopt);
        runBuild(previous ? &*previous : nullptr);
        endBuild();
        if (m_error) {
            if (previous) {
                notifyDependents();
            }
            return;
        }
        if (!previous) {
            notify(nullptr, *m_notifier->m_state);
        } else if (m_notifier->updateShouldNotify(*previous, *m_notifier->m_state)) {
            notify(&*previous, *m_notifier->m_state);
        }
    }

    // A store by the notifier outside a build.
    void stored(const S* previous, const S& next)
    {
        m_error = nullptr;
        if (!previous || m_notifier->updateShouldNotify(*previous, next)) {
            notify(previous, next);
        }
    }

private:
    bool needsRebuild() const { return isDirty(); }

    void runBuild(const S* previous)
    {
        m_error = nullptr;
        try {
            m_notifier->runBuild(previous);
            if (!m_notifier->m_state) {
                throw StateError("holder built no state: " + text().toStdString());
            }
        } catch (...) {
            m_error = std::current_exception();
            m_notifier->m_state.reset();
        }
    }

    void notify(const S* previous, const S& next);
    void notifyDependents();
    void sweep();

    void unmount() override
    {
        m_notifier->onUnmount();
        m_notifier->m_element = nullptr;
    }

    Factory m_factory;
    const Seed* m_seed;
    std::shared_ptr<BasicNotifier<S>> m_notifier;
    std::list<Listener> m_listeners;
    std::size_t m_activeListeners = 0;
    int m_notifying = 0;
    bool m_needsSweep = false;
};

} // namespace quenzit
