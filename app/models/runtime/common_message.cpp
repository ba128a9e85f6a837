/*
 * Prints a status message for diagnostics; the stream operator goes through the same text.
 */
#include "models/runtime/common_message.h"

#include "models/record/record_text.h"

#include <ostream>

namespace quenzit {

std::string toString(const CommonMessage& message)
{
    using namespace record_text;
    // The duration is turned into text here with its unit, so the default reads 3000ms. Of an
    // action only the label is printed, as its function has no readable form.
    return recordText("CommonMessage", field("id", message.id), field("text", message.text),
        field("duration", std::to_string(message.duration.count()) + "ms"),
        field("actionState", message.actionState ? message.actionState->label : std::string("null")));
}

std::ostream& operator<<(std::ostream& out, const CommonMessage& message)
{
    return out << toString(message);
}

} // namespace quenzit
