#include "windows_command_line.h"

namespace quenzit::helper {

std::optional<std::string> buildWindowsCommandLine(const std::string& program, const std::string& arg)
{
    if (program.find('\0') != std::string::npos || arg.find('\0') != std::string::npos)
        return std::nullopt;

    // A file name cannot hold a double quote, so the program needs no escaping inside its quotes.
    std::string line = "\"" + program + "\" ";

    const bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
    if (quote)
        line += '"';
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Each backslash before a quote is doubled, and the quote itself escaped.
            line.append(backslashes * 2 + 1, '\\');
        } else {
            line.append(backslashes, '\\');
        }
        backslashes = 0;
        line += c;
    }
    if (quote) {
        // Backslashes before the closing quote would escape it: double them.
        line.append(backslashes * 2, '\\');
        line += '"';
    } else {
        line.append(backslashes, '\\');
    }
    return line;
}

} // namespace quenzit::helper
