#pragma once

#include "models/record/record_text.h"

#include <string>

namespace quenzit {

// Small value tuples that state holders publish when they select a part of a larger value. They
// compare member by member and deeply: a tuple holding a list equals another holding an equal
// but distinct list, so a holder publishes a new tuple only when the selected part really
// changed. Tuples of different member types are different types and never compare equal.

template <typename A> struct VM {
    A a;

    bool operator==(const VM&) const = default;
};

template <typename A, typename B> struct VM2 {
    A a;
    B b;

    bool operator==(const VM2&) const = default;
};

template <typename A, typename B, typename C> struct VM3 {
    A a;
    B b;
    C c;

    bool operator==(const VM3&) const = default;
};

template <typename A, typename B, typename C, typename D, typename E> struct VM5 {
    A a;
    B b;
    C c;
    D d;
    E e;

    bool operator==(const VM5&) const = default;
};

template <typename A> std::string toString(const VM<A>& vm)
{
    using namespace record_text;
    return recordText("VM", field("a", vm.a));
}

template <typename A, typename B> std::string toString(const VM2<A, B>& vm)
{
    using namespace record_text;
    return recordText("VM2", field("a", vm.a), field("b", vm.b));
}

template <typename A, typename B, typename C> std::string toString(const VM3<A, B, C>& vm)
{
    using namespace record_text;
    return recordText("VM3", field("a", vm.a), field("b", vm.b), field("c", vm.c));
}

template <typename A, typename B, typename C, typename D, typename E>
std::string toString(const VM5<A, B, C, D, E>& vm)
{
    using namespace record_text;
    return recordText(
        "VM5", field("a", vm.a), field("b", vm.b), field("c", vm.c), field("d", vm.d), field("e", vm.e));
}

} // namespace quenzit
