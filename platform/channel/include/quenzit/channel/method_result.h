// The answer to one method call: success with a value, an error (code, message, details), or not
// implemented. Only the first answer counts; later ones are ignored, so no caller hears twice.
#ifndef QUENZIT_CHANNEL_METHOD_RESULT_H
#define QUENZIT_CHANNEL_METHOD_RESULT_H

#include "quenzit/channel/encodable_value.h"

#include <string>

namespace quenzit::channel {

class MethodResult {
public:
    MethodResult() = default;
    MethodResult(const MethodResult&) = delete;
    MethodResult& operator=(const MethodResult&) = delete;
    virtual ~MethodResult() = default;

    void success(const EncodableValue& value = EncodableValue());
    void error(const std::string& code, const std::string& message = {},
        const EncodableValue& details = EncodableValue());
    void notImplemented();

    bool answered() const { return answered_; }

protected:
    virtual void handleSuccess(const EncodableValue& value) = 0;
    virtual void handleError(
        const std::string& code, const std::string& message, const EncodableValue& details)
        = 0;
    virtual void handleNotImplemented() = 0;

private:
    bool claim();

    bool answered_ = false;
};

} // namespace quenzit::channel

#endif
