#pragma once

#include "state/async_notifier.h"
#include "state/notifier.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace quenzit {

// What every holder declaration carries: its name (also its text form) and its lifetime.
// Declarations are process-wide constants; their address is their identity, so they are never
// copied.
class HolderDeclaration {
public:
    HolderDeclaration(const char* name, Lifetime lifetime)
        : m_name(name)
        , m_lifetime(lifetime)
    { }
    HolderDeclaration(const HolderDeclaration&) = delete;
    HolderDeclaration& operator=(const HolderDeclaration&) = delete;

    const char* name() const { return m_name; }
    bool autoDispose() const { return m_lifetime == Lifetime::autoDispose; }
    QString toString() const { return QString::fromUtf8(m_name); }

private:
    const char* m_name;
    Lifetime m_lifetime;
};

template <class S, class N> class PlainHolder : public HolderDeclaration {
public:
    using State = S;
    using Notifier = N;
    using Factory = typename Element<S>::Factory;
    static constexpr bool isMember = false;

    PlainHolder(const char* name, Lifetime lifetime, Factory factory)
        : HolderDeclaration(name, lifetime)
        , m_factory(std::move(factory))
    { }

    const void* origin() const { return this; }
    const Factory& factory() const { return m_factory; }

    // A seed or scope value: the holder starts from start() instead of its own build.
    Override overrideWith(std::function<S()> start) const
    {
        return Override(origin(), {}, std::make_shared<const std::function<S()>>(std::move(start)));
    }
    Override overrideWithValue(S value) const
    {
        return overrideWith([value = std::move(value)] { return value; });
    }
    // For a nested scope: a separate instance of the holder lives in the scope, built as usual,
    // so that it sees the holders the scope supplies.
    Override scoped() const { return Override(origin(), {}, nullptr); }

private:
    Factory m_factory;
};

// A computed holder: a function of the container that usually watches other holders.
template <class T> class Provider : public PlainHolder<T, void> {
public:
    Provider(const char* name, Lifetime lifetime, std::function<T(Ref&)> function)
        : PlainHolder<T, void>(name, lifetime,
            [function = std::move(function)] { return std::make_shared<ComputedNotifier<T>>(function); })
    { }
};

// A notifier holder; N is the notifier class named after the state (Logs for logsProvider).
// Also serves asynchronous notifiers, whose state is an AsyncValue.
template <class N> class NotifierProvider : public PlainHolder<typename N::State, N> {
public:
    NotifierProvider(const char* name, Lifetime lifetime)
        : PlainHolder<typename N::State, N>(name, lifetime, [] { return std::make_shared<N>(); })
    { }
};

// An asynchronous computed holder whose function gives a stream (StreamProvider) or a one-shot
// result (FutureProvider).
template <class T> class AsyncProvider : public PlainHolder<AsyncValue<T>, void> {
public:
    AsyncProvider(const char* name, Lifetime lifetime, std::function<AsyncSource<T>(Ref&)> function)
        : PlainHolder<AsyncValue<T>, void>(name, lifetime,
            [function = std::move(function)] { return std::make_shared<AsyncComputedNotifier<T>>(function); })
    { }
};
template <class T> using StreamProvider = AsyncProvider<T>;
template <class T> using FutureProvider = AsyncProvider<T>;

// ---- families -------------------------------------------------------------------------------

template <class Family> class FamilyMember {
public:
    using State = typename Family::State;
    using Notifier = typename Family::Notifier;
    using Key = typename Family::Key;
    static constexpr bool isMember = true;

    FamilyMember(const Family& family, Key key)
        : m_family(&family)
        , m_key(std::move(key))
    { }

    const void* origin() const { return m_family; }
    const Family& family() const { return *m_family; }
    const Key& key() const { return m_key; }
    bool autoDispose() const { return m_family->autoDispose(); }
    QString toString() const { return m_family->toString() + u'(' + keyText(m_key) + u')'; }
    typename Element<State>::Factory factory() const { return m_family->factoryFor(m_key); }

    Override overrideWithValue(State value) const
    {
        auto start
            = std::make_shared<const std::function<State()>>([value = std::move(value)] { return value; });
        return Override(
            origin(), [key = m_key](const void* other) { return *static_cast<const Key*>(other) == key; },
            std::move(start));
    }

    friend bool operator==(const FamilyMember& a, const FamilyMember& b)
    {
        return a.m_family == b.m_family && a.m_key == b.m_key;
    }

private:
    const Family* m_family;
    Key m_key;
};

template <class S, class N, class K> class FamilyDeclaration : public HolderDeclaration {
public:
    using State = S;
    using Notifier = N;
    using Key = K;
    using Make = std::function<std::shared_ptr<BasicNotifier<S>>(const K&)>;

    FamilyDeclaration(const char* name, Lifetime lifetime, Make make)
        : HolderDeclaration(name, lifetime)
        , m_make(std::move(make))
    { }

    FamilyMember<FamilyDeclaration> operator()(K key) const
    {
        return FamilyMember<FamilyDeclaration>(*this, std::move(key));
    }

    typename Element<S>::Factory factoryFor(const K& key) const
    {
        return [make = &m_make, key] { return (*make)(key); };
    }

private:
    Make m_make;
};

// A family of computed holders: function(ref, key).
template <class T, class K> class ProviderFamily : public FamilyDeclaration<T, void, K> {
public:
    ProviderFamily(const char* name, Lifetime lifetime, std::function<T(Ref&, const K&)> function)
        : FamilyDeclaration<T, void, K>(name, lifetime, [function = std::move(function)](const K& key) {
            return std::make_shared<ComputedNotifier<T>>(
                [function, key](Ref& ref) { return function(ref, key); });
        })
    { }
};

// A family of notifier holders; N derives from WithKey<..., K> and reads key() in build.
template <class N, class K> class NotifierFamily : public FamilyDeclaration<typename N::State, N, K> {
public:
    NotifierFamily(const char* name, Lifetime lifetime)
        : FamilyDeclaration<typename N::State, N, K>(name, lifetime, [](const K& key) {
            auto notifier = std::make_shared<N>();
            notifier->assignKey(key);
            return notifier;
        })
    { }
};

// A family of asynchronous computed holders.
template <class T, class K> class AsyncProviderFamily : public FamilyDeclaration<AsyncValue<T>, void, K> {
public:
    AsyncProviderFamily(
        const char* name, Lifetime lifetime, std::function<AsyncSource<T>(Ref&, const K&)> function)
        : FamilyDeclaration<AsyncValue<T>, void, K>(
            name, lifetime, [function = std::move(function)](const K& key) {
                return std::make_shared<AsyncComputedNotifier<T>>(
                    [function, key](Ref& ref) { return function(ref, key); });
            })
    { }
};

} // namespace quenzit
