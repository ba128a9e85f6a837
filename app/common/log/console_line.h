#pragma once

#include <cstdio>
#include <string_view>

namespace quenzit {

// Writes `line` and a line feed to `stream` (the process's standard output or error) in one write
// call, under the one lock every writer of the client's console takes: the app log, the diagnostic
// log's echo, the database's and the sign-in's lines and start-up's announcements come from the UI
// thread and from workers at once, and a line written as two calls, or under a lock of its own,
// could be cut by another's. What the stream's own buffer holds goes out first, so lines stay in
// the order they were written. The caller makes `line` one line (oneLine, appLogLine). Never
// raises; a stream that cannot be written to loses the line.
void writeConsoleLine(std::FILE* stream, std::string_view line) noexcept;

} // namespace quenzit
