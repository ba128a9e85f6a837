#pragma once

#include "process.h"
#include "quenzit/text/line_splitter.h"

#include <cstddef>

namespace quenzit::helper {

// The body of a reader thread: reads `source` to its end (or to a read failure) in pieces of 8192
// bytes and hands every line to `sink`.
void readChildErrors(ByteSource& source, std::size_t maxLineBytes, const LineSplitter::Sink& sink);

} // namespace quenzit::helper
