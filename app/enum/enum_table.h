#pragma once

// One table per enumeration gives its value names (and, where the kernel spells a value
// differently, its kernel texts); every conversion below is generic over that table, so
// readers and writers never carry a switch of their own.
//
// Values are declared in table order starting from 0, so a value's position is its index.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

template <typename E> struct EnumTable; // specialised once per enumeration through QUENZIT_ENUM_TABLE

template <typename E>
concept TabledEnum = requires
{
    {
        EnumTable<E>::typeName
        } -> std::convertible_to<std::string_view>;
    EnumTable<E>::names.size();
};

template <typename E>
concept KernelTextEnum = TabledEnum<E> && requires
{
    EnumTable<E>::texts.size();
};

template <TabledEnum E> constexpr std::size_t enumCount()
{
    return EnumTable<E>::names.size();
}

// All values in declaration order.
template <TabledEnum E> constexpr std::array<E, enumCount<E>()> enumValues()
{
    std::array<E, enumCount<E>()> values {};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<E>(i);
    return values;
}

template <TabledEnum E> constexpr std::size_t enumIndex(E value)
{
    return static_cast<std::size_t>(value);
}

// The name under which a value is stored and exchanged.
template <TabledEnum E> constexpr std::string_view enumName(E value)
{
    return EnumTable<E>::names.at(enumIndex(value));
}

// The kernel's spelling of a value; the name itself for enumerations without kernel texts.
template <TabledEnum E> constexpr std::string_view enumText(E value)
{
    if constexpr (KernelTextEnum<E>) {
        return EnumTable<E>::texts.at(enumIndex(value));
    } else {
        return enumName(value);
    }
}

// Exact, case-sensitive lookup by name.
template <TabledEnum E> constexpr std::optional<E> enumFromName(std::string_view name)
{
    const auto& names = EnumTable<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return static_cast<E>(i);
    }
    return std::nullopt;
}

// Exact, case-sensitive lookup by kernel text (the first value in declaration order wins).
template <TabledEnum E> constexpr std::optional<E> enumFromText(std::string_view text)
{
    for (E value : enumValues<E>()) {
        if (enumText(value) == text)
            return value;
    }
    return std::nullopt;
}

template <TabledEnum E> constexpr std::string_view enumTypeName()
{
    return EnumTable<E>::typeName;
}

// The printed form used in diagnostics, e.g. "GroupType.URLTest".
template <TabledEnum E> std::string enumPrint(E value)
{
    std::string out {enumTypeName<E>()};
    out += '.';
    out += enumName(value);
    return out;
}

template <TabledEnum E> std::vector<std::string> enumNameList()
{
    std::vector<std::string> out;
    out.reserve(enumCount<E>());
    for (E value : enumValues<E>())
        out.emplace_back(enumName(value));
    return out;
}

} // namespace quenzit

namespace quenzit::detail {

constexpr bool isNameSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

constexpr std::size_t countNames(std::string_view list)
{
    std::size_t count = 1;
    for (char c : list)
        count += c == ',' ? 1 : 0;
    return count;
}

// Splits the stringised enumerator list "a, b, c" into its names.
template <std::size_t N> constexpr std::array<std::string_view, N> splitNames(std::string_view list)
{
    std::array<std::string_view, N> out {};
    std::size_t index = 0;
    while (index < N) {
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        while (!item.empty() && isNameSpace(item.front()))
            item.remove_prefix(1);
        while (!item.empty() && isNameSpace(item.back()))
            item.remove_suffix(1);
        out[index++] = item;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return out;
}

} // namespace quenzit::detail

// Declares the scoped enum `Type` with the given enumerators and its name table, the names being
// the enumerators' own spelling. Use it at namespace scope inside namespace quenzit.
#define QUENZIT_ENUM(Type, ...)                                                                              \
    enum class Type { __VA_ARGS__ };                                                                         \
    template <> struct EnumTable<Type> {                                                                     \
        static constexpr std::string_view typeName = #Type;                                                  \
        static constexpr auto names                                                                          \
            = ::quenzit::detail::splitNames<::quenzit::detail::countNames(#__VA_ARGS__)>(#__VA_ARGS__);      \
    }
