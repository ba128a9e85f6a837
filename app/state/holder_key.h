#pragma once

#include "enum/enum_table.h"

#include <QHashFunctions>
#include <QMetaEnum>
#include <QString>

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace quenzit {

// Hash of a family key. Keys are enumerations, texts, integers, optional ids, pairs and records;
// a record key provides qHash(const Record&, size_t) beside its operator==.
// std::hash comes first: it is declared with its type, so every file hashes a key alike. A qHash
// reached through a conversion (std::string becomes a QByteArrayView wherever <QByteArray> is
// seen) would differ from file to file, and one table would then file a key in two places.
template <class K> struct KeyHash {
    std::size_t operator()(const K& key) const
    {
        if constexpr (std::is_default_constructible_v<std::hash<K>>) {
            return std::hash<K> {}(key);
        } else {
            return qHash(key, std::size_t {0});
        }
    }
};

template <class A, class B> struct KeyHash<std::pair<A, B>> {
    std::size_t operator()(const std::pair<A, B>& key) const
    {
        const std::size_t first = KeyHash<A> {}(key.first);
        return first ^ (KeyHash<B> {}(key.second) + 0x9e3779b97f4a7c15ULL + (first << 6) + (first >> 2));
    }
};

template <class A> struct KeyHash<std::optional<A>> {
    std::size_t operator()(const std::optional<A>& key) const { return key ? KeyHash<A> {}(*key) + 1 : 0; }
};

// Text form of a family key, as it appears in a member's text form "name(key)".
// Enumerations with a name table or known to Qt's meta-object system print as "Type.value"
// ("QueryTag.proxies"); other types may provide
// toString(key) returning QString, found by argument-dependent lookup.
template <class K> QString keyText(const K& key);

namespace detail {

template <class K>
concept HasQtEnum = std::is_enum_v<K> && bool(QtPrivate::IsQEnumHelper<K>::Value);

template <class K>
concept HasToString = requires(const K& key)
{
    {
        toString(key)
        } -> std::convertible_to<QString>;
};

template <class K>
concept HasStdToString = requires(const K& key)
{
    {
        toString(key)
        } -> std::convertible_to<std::string>;
};

} // namespace detail

template <class K> QString keyText(const K& key)
{
    if constexpr (std::is_same_v<K, QString>) {
        return key;
    } else if constexpr (std::is_same_v<K, std::string>) {
        return QString::fromStdString(key);
    } else if constexpr (std::is_same_v<K, bool>) {
        return key ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_arithmetic_v<K>) {
        return QString::number(key);
    } else if constexpr (TabledEnum<K>) {
        return QString::fromStdString(enumPrint(key));
    } else if constexpr (detail::HasQtEnum<K>) {
        const QMetaEnum meta = QMetaEnum::fromType<K>();
        return QString::fromUtf8(meta.enumName()) + u'.'
            + QString::fromUtf8(meta.valueToKey(static_cast<int>(key)));
    } else if constexpr (detail::HasToString<K>) {
        return toString(key);
    } else if constexpr (detail::HasStdToString<K>) {
        return QString::fromStdString(toString(key)); // a record key's printed form
    } else if constexpr (std::is_enum_v<K>) {
        return QString::number(static_cast<qint64>(key));
    } else {
        static_assert(sizeof(K) == 0, "a family key needs toString(key) for its text form");
    }
}

template <class A> QString keyText(const std::optional<A>& key)
{
    return key ? keyText(*key) : QStringLiteral("null");
}

template <class A, class B> QString keyText(const std::pair<A, B>& key)
{
    return u'(' + keyText(key.first) + QStringLiteral(", ") + keyText(key.second) + u')';
}

} // namespace quenzit
