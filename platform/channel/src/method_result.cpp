/*
 * Turns the public answer calls into at most one call of a virtual handler.
 */
#include "quenzit/channel/method_result.h"

namespace quenzit::channel {

bool MethodResult::claim()
{
    if (answered_)
        return false;
    // Set before the handler runs, so an answer given from inside it is ignored.
    answered_ = true;
    return true;
}

void MethodResult::success(const EncodableValue& value)
{
    if (claim())
        handleSuccess(value);
}

void MethodResult::error(const std::string& code, const std::string& message, const EncodableValue& details)
{
    if (claim())
        handleError(code, message, details);
}

void MethodResult::notImplemented()
{
    if (claim())
        handleNotImplemented();
}

} // namespace quenzit::channel
