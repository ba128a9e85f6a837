// A method result that hands each kind of answer to a function; a missing function drops that kind.
#ifndef QUENZIT_CHANNEL_METHOD_RESULT_FUNCTIONS_H
#define QUENZIT_CHANNEL_METHOD_RESULT_FUNCTIONS_H

#include "quenzit/channel/method_result.h"

#include <functional>
#include <utility>

namespace quenzit::channel {

// The base class lets a single answer through, so at most one of the three functions runs, and at
// most once.
class MethodResultFunctions : public MethodResult {
public:
    using OnSuccess = std::function<void(const EncodableValue&)>;
    using OnError = std::function<void(const std::string&, const std::string&, const EncodableValue&)>;
    using OnNotImplemented = std::function<void()>;

    // Each function may be empty: the handlers test it before the call, because calling an empty
    // std::function throws std::bad_function_call.
    MethodResultFunctions(OnSuccess onSuccess, OnError onError, OnNotImplemented onNotImplemented)
        : onSuccess_(std::move(onSuccess))
        , onError_(std::move(onError))
        , onNotImplemented_(std::move(onNotImplemented))
    { }

protected:
    // Runs after success() has claimed the answer. Even with no function to call the answer counts
    // as given, so a later error() is ignored too.
    void handleSuccess(const EncodableValue& value) override
    {
        if (onSuccess_)
            onSuccess_(value);
    }
    void handleError(
        const std::string& code, const std::string& message, const EncodableValue& details) override
    {
        if (onError_)
            onError_(code, message, details);
    }
    void handleNotImplemented() override
    {
        if (onNotImplemented_)
            onNotImplemented_();
    }

private:
    OnSuccess onSuccess_;
    OnError onError_;
    OnNotImplemented onNotImplemented_;
};

} // namespace quenzit::channel

#endif
