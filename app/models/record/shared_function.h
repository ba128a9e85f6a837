#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace quenzit {

// A callback held by a screen record. Records compare their callbacks by identity: two records
// are equal only when they hold the very same callback object, as a copy of a record does. A
// std::function alone has no equality, so the callback lives behind a shared pointer whose
// address is its identity.
template <typename Signature> class SharedFunction;

template <typename R, typename... Args> class SharedFunction<R(Args...)> {
public:
    SharedFunction() = default;

    template <typename F>
    requires std::is_invocable_r_v<R, F&, Args...>
    // NOLINTNEXTLINE(google-explicit-constructor): records are built with plain lambdas.
    SharedFunction(F function)
        : function_(std::make_shared<const std::function<R(Args...)>>(std::move(function)))
    { }

    explicit operator bool() const { return function_ && *function_; }

    R operator()(Args... args) const { return (*function_)(std::forward<Args>(args)...); }

    friend bool operator==(const SharedFunction& a, const SharedFunction& b)
    {
        return a.function_ == b.function_;
    }

private:
    std::shared_ptr<const std::function<R(Args...)>> function_;
};

} // namespace quenzit
