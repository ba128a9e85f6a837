// A method result that records what it heard, for tests on either side of a channel.
#ifndef QUENZIT_TESTS_RECORDING_RESULT_H
#define QUENZIT_TESTS_RECORDING_RESULT_H

#include "quenzit/channel/method_result.h"

#include <memory>
#include <ostream>
#include <string>

namespace quenzit::channel::testing {

// Starts as None with a count of 0, which means that no reply has come. A reply writes just the
// fields of its own kind, so read kind first: code, message and details mean something only after
// Error.
struct Answer {
    enum class Kind { None, Success, Error, NotImplemented };
    Kind kind = Kind::None;
    EncodableValue value;
    std::string code;
    std::string message;
    EncodableValue details;
    // Handler calls so far, where kind tells only the latest: a success followed by an error would
    // leave Error and 2.
    int count = 0;
};

class RecordingResult : public MethodResult {
public:
    explicit RecordingResult(Answer& answer)
        : answer_(answer)
    { }

protected:
    void handleSuccess(const EncodableValue& value) override
    {
        record(Answer::Kind::Success);
        answer_.value = value;
    }
    void handleError(
        const std::string& code, const std::string& message, const EncodableValue& details) override
    {
        record(Answer::Kind::Error);
        answer_.code = code;
        answer_.message = message;
        answer_.details = details;
    }
    void handleNotImplemented() override { record(Answer::Kind::NotImplemented); }

private:
    void record(Answer::Kind kind)
    {
        answer_.kind = kind;
        ++answer_.count;
    }

    // Held by reference, so the Answer must outlive this result; in return it can still be read
    // once the result is destroyed.
    Answer& answer_;
};

inline std::unique_ptr<MethodResult> recordInto(Answer& answer)
{
    return std::make_unique<RecordingResult>(answer);
}

} // namespace quenzit::channel::testing

#endif
