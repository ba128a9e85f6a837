/*
 * Checks that the small tuple types compare by value, member by member and down into nested
 * collections, and that their text form shows names and contents. Vectors compare in order, while
 * sets and maps do not depend on insertion order. One test works at compile time and keeps tuples
 * of different member types from being compared at all.
 */
#include "models/record/value_tuple.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace quenzit {
namespace {

using Texts = std::vector<std::string>;

TEST(ValueTupleTest, DistinctButEqualListsAreEqual)
{
    const Texts first {"a", "b"};
    const Texts second {"a", "b"}; // another object with the same elements
    EXPECT_EQ((VM2<bool, Texts> {true, first}), (VM2<bool, Texts> {true, second}));
    EXPECT_NE((VM2<bool, Texts> {true, first}), (VM2<bool, Texts> {true, Texts {"a", "c"}}));
    EXPECT_NE((VM2<bool, Texts> {true, first}), (VM2<bool, Texts> {true, Texts {"b", "a"}}))
        << "lists compare in order";
    EXPECT_NE((VM2<bool, Texts> {true, first}), (VM2<bool, Texts> {false, first}));
}

TEST(ValueTupleTest, NestedCollectionsCompareDeeply)
{
    using Nested = std::map<std::string, std::set<std::string>>;
    const Nested first {{"x", {"1", "2"}}, {"y", {}}};
    Nested second {{"y", {}}, {"x", {"2", "1"}}};
    EXPECT_EQ((VM3<Nested, std::optional<std::string>, int> {first, "t", 1}),
        (VM3<Nested, std::optional<std::string>, int> {second, "t", 1}));
    // The change sits two levels down, so a shallow comparison would miss it.
    second["x"].insert("3");
    EXPECT_NE((VM3<Nested, std::optional<std::string>, int> {first, "t", 1}),
        (VM3<Nested, std::optional<std::string>, int> {second, "t", 1}));
}

TEST(ValueTupleTest, PortsTupleComparesEveryMember)
{
    const VM5<int, int, int, int, int> ports {7890, 0, 0, 0, 0};
    for (int member = 0; member < 5; ++member) {
        // A fresh copy each round means that exactly one member differs, so a member left out of
        // the comparison is named in the failure.
        auto changed = ports;
        int* values[] = {&changed.a, &changed.b, &changed.c, &changed.d, &changed.e};
        *values[member] += 1;
        EXPECT_NE(changed, ports) << "member " << member;
    }
    EXPECT_EQ(toString(ports), "VM5(a: 7890, b: 0, c: 0, d: 0, e: 0)");
}

TEST(ValueTupleTest, TuplesOfDifferentMemberTypesAreDifferentTypes)
{
    static_assert(!std::is_same_v<VM<Texts>, VM<std::set<std::string>>>);
    // Beyond being distinct types, the two must offer no comparison with each other.
    static_assert(!std::equality_comparable_with<VM<Texts>, VM<std::set<std::string>>>);
    EXPECT_EQ(toString(VM<std::set<std::string>> {{"b", "a"}}), "VM(a: [a, b])");
}

} // namespace
} // namespace quenzit
