#pragma once

#include <string>

namespace quenzit {

// "\\.\pipe\VorlaneCore_" and a number from 0 to 9999, drawn once per run: the pipe server's
// name and the kernel's one argument for every start and restart.
const std::string& windowsPipeName();

// The form above for a given number.
std::string pipeNameFor(int number);

} // namespace quenzit
