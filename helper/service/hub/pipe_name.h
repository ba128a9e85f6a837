#pragma once

#include <string>

namespace quenzit::helper {

// The only argument the service hands to a kernel: the client's pipe name, "\\.\pipe\VorlaneCore_"
// followed by a decimal number from 0 to 9999 written without leading zeros.
bool isKernelPipeName(const std::string& arg);

inline constexpr const char* kBadArgumentText
    = "The argument must be a kernel pipe name: \\\\.\\pipe\\VorlaneCore_ followed by a number "
      "from 0 to 9999";

} // namespace quenzit::helper
