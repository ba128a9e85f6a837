#pragma once

#include <optional>
#include <string>

namespace quenzit::helper {

// The command line that makes a program's standard argument parsing recover exactly `arg` as its
// one argument: the program path in double quotes, a space, and the argument, quoted only when it
// is empty or holds a space or tab. Backslashes are doubled only where they precede a double
// quote (escaped or closing). Empty when `arg` or `program` holds a NUL character, which a
// command line cannot carry. Works on UTF-8 text; the caller converts to UTF-16.
std::optional<std::string> buildWindowsCommandLine(const std::string& program, const std::string& arg);

} // namespace quenzit::helper
