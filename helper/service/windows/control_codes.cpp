/*
 * Maps a control code to the handler's action and answer, without calling Windows, and refuses
 * codes it does not know.
 */
#include "control_codes.h"

namespace quenzit::helper {

ControlAnswer answerControl(std::uint32_t control)
{
    switch (control) {
    case kControlStop:
        return {ControlAnswer::Action::EndProcess, kNoError};
    case kControlInterrogate:
        return {ControlAnswer::Action::Reply, kNoError};
    default:
        return {ControlAnswer::Action::Reply, kErrorCallNotImplemented};
    }
}

} // namespace quenzit::helper
