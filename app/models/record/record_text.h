/*
 * Turns records into log text, choosing at compile time how a value prints from its type.
 * recordText takes a name and a pack of fields and hands the values to append, which picks one
 * branch. Containers, optionals and shared pointers call append again for what they hold, so they
 * can be nested in one another. A nested record goes through its own toString, which may come back
 * here through recordText.
 */
#pragma once

#include "common/collections/fixed_list.h"
#include "common/json/json_reader.h"
#include "common/text/ordered_text_map.h"
#include "enum/enum_table.h"
#include "models/record/shared_function.h"

#include <QDateTime>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The text form of a record for logs: its name and, in parentheses, every field with its value in
// declaration order: "ProxyState(isStart: true, systemProxy: false, bassDomain: [a, b], port: 7890)".
// Values print as plainly as possible; a nested record prints through its own toString, or its
// JSON form when it has none.

namespace quenzit::record_text {

// These traits recognise a template whatever its arguments: the primary answers false, the partial
// specialisation true. They match the exact type, so a class derived from std::vector is not taken
// for one.
template <typename T> struct IsVector : std::false_type { };
template <typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type { };

template <typename T> struct IsSet : std::false_type { };
template <typename T, typename C, typename A> struct IsSet<std::set<T, C, A>> : std::true_type { };

template <typename T> struct IsMap : std::false_type { };
template <typename K, typename V, typename C, typename A>
struct IsMap<std::map<K, V, C, A>> : std::true_type { };

template <typename T> struct IsOptional : std::false_type { };
template <typename T> struct IsOptional<std::optional<T>> : std::true_type { };

template <typename T> struct IsSharedPtr : std::false_type { };
template <typename T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type { };

template <typename T> struct IsFixedList : std::false_type { };
template <typename T> struct IsFixedList<FixedList<T>> : std::true_type { };

template <typename T> struct IsSharedFunction : std::false_type { };
template <typename S> struct IsSharedFunction<SharedFunction<S>> : std::true_type { };

// The call is unqualified, so argument-dependent lookup finds a toString declared in the record's
// own namespace, even if its header is included after this one.
template <typename T>
concept HasToString = requires(const T& value)
{
    {
        toString(value)
        } -> std::convertible_to<std::string>;
};

template <typename T>
concept HasToJson = requires(const T& value)
{
    {
        toJson(value)
        } -> std::convertible_to<Json>;
};

// Declared ahead because appendItems calls it: for items such as std::string, argument-dependent
// lookup would not search this namespace.
template <typename T> void append(std::string& out, const T& value);

template <typename Range> void appendItems(std::string& out, const Range& range)
{
    out += '[';
    bool first = true;
    for (const auto& item : range) {
        if (!first)
            out += ", ";
        first = false;
        append(out, item);
    }
    out += ']';
}

// The first matching branch wins, so their order matters. For example, bool is arithmetic too and
// would print as 1 or 0 if the number branch came first.
template <typename T> void append(std::string& out, const T& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<T>) {
        // A default stream keeps six significant digits for floating-point values: the double
        // 1234567.0 prints as 1.23457e+06, the int 1234567 in full.
        std::ostringstream stream;
        stream << value;
        out += stream.str();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(value);
    } else if constexpr (TabledEnum<T>) {
        out += enumName(value);
    } else if constexpr (IsOptional<T>::value) {
        if (value)
            append(out, *value);
        else
            out += "null";
    } else if constexpr (IsSharedPtr<T>::value) {
        // Prints the value pointed to, not the address, so equal contents behind different
        // pointers read the same.
        if (value)
            append(out, *value);
        else
            out += "null";
    } else if constexpr (IsVector<T>::value || IsSet<T>::value || IsFixedList<T>::value) {
        appendItems(out, value);
    } else if constexpr (IsMap<T>::value || std::is_same_v<T, OrderedTextMap>) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value) {
            if (!first)
                out += ", ";
            first = false;
            append(out, key);
            out += ": ";
            append(out, item);
        }
        out += '}';
    } else if constexpr (std::is_same_v<T, Json>) {
        out += value.dump();
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        out += value.toString(Qt::ISODateWithMs).toStdString();
    } else if constexpr (IsSharedFunction<T>::value) {
        // A callback has no printable content, so the text tells only whether one is set.
        out += value ? "Closure" : "null";
    } else if constexpr (HasToString<T>) {
        out += toString(value);
    } else if constexpr (HasToJson<T>) {
        out += toJson(value).dump();
    } else {
        out += "{...}"; // a record with neither a text nor a JSON form
    }
}

// One field of the text form.
template <typename T> struct Field {
    // Both members merely refer to the caller's data, so a Field has to be used up in the
    // expression that creates it, as the recordText calls do.
    std::string_view name;
    const T& value;
};

template <typename T> Field<T> field(std::string_view name, const T& value)
{
    return Field<T> {name, value};
}

template <typename... Ts> std::string recordText(std::string_view recordName, const Field<Ts>&... fields)
{
    std::string out(recordName);
    out += '(';
    // The fold over the comma operator below runs the lambda once per field from left to right,
    // which keeps argument order. Without fields the result is just the name and "()".
    bool first = true;
    (
        [&] {
            if (!first)
                out += ", ";
            first = false;
            out += fields.name;
            out += ": ";
            append(out, fields.value);
        }(),
        ...);
    out += ')';
    return out;
}

} // namespace quenzit::record_text
