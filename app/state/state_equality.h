#pragma once

#include "state/shared.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>

#include <concepts>
#include <map>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quenzit {

template <class T> struct IsShared : std::false_type { };
template <class C> struct IsShared<Shared<C>> : std::true_type { };

// Collections that must not be a holder's state directly: their == compares content, but a
// holder must compare collections by identity. Such state is held as Shared<...>.
template <class T> struct IsPlainCollection : std::false_type { };
template <class... A> struct IsPlainCollection<std::vector<A...>> : std::true_type { };
template <class... A> struct IsPlainCollection<std::map<A...>> : std::true_type { };
template <class... A> struct IsPlainCollection<std::set<A...>> : std::true_type { };
template <class... A> struct IsPlainCollection<std::unordered_map<A...>> : std::true_type { };
template <class... A> struct IsPlainCollection<std::unordered_set<A...>> : std::true_type { };
template <class A> struct IsPlainCollection<QList<A>> : std::true_type { };
template <class A> struct IsPlainCollection<QSet<A>> : std::true_type { };
template <class K, class V> struct IsPlainCollection<QMap<K, V>> : std::true_type { };
template <class K, class V> struct IsPlainCollection<QHash<K, V>> : std::true_type { };

template <class T>
concept HolderState = std::copy_constructible<T> && !IsPlainCollection<T>::value
    && (IsShared<T>::value || std::equality_comparable<T>);

// The equality a holder uses to decide whether a new value is a change: identity for held
// collections, the type's own == for everything else (records field by field, values by value).
template <class T> bool stateEquals(const T& a, const T& b)
{
    if constexpr (IsShared<T>::value) {
        return a.isSameAs(b);
    } else {
        return a == b;
    }
}

} // namespace quenzit
