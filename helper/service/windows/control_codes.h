#pragma once

#include <cstdint>

namespace quenzit::helper {

// What the service's control handler does with a control code.
struct ControlAnswer {
    enum class Action {
        EndProcess, // end the whole process at once with exit code 0; nothing is answered
        Reply, // answer `code` and do nothing else
    };
    Action action;
    std::uint32_t code; // the Win32 answer for Reply

    bool operator==(const ControlAnswer&) const = default;
};

inline constexpr std::uint32_t kControlStop = 1;
inline constexpr std::uint32_t kControlInterrogate = 4;
inline constexpr std::uint32_t kNoError = 0;
inline constexpr std::uint32_t kErrorCallNotImplemented = 120;

// Only stop is accepted; interrogate succeeds without sending the status again; everything else,
// user-defined codes included, is not implemented.
ControlAnswer answerControl(std::uint32_t control);

// The one status the service ever reports (SERVICE_STATUS field by field).
struct ServiceStatusReport {
    std::uint32_t serviceType = 0x10; // own process
    std::uint32_t currentState = 4; // running
    std::uint32_t controlsAccepted = 1; // stop only
    std::uint32_t win32ExitCode = 0;
    std::uint32_t serviceSpecificExitCode = 0;
    std::uint32_t checkPoint = 0;
    std::uint32_t waitHint = 0;
};

} // namespace quenzit::helper
