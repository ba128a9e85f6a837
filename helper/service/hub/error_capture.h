#pragma once

#include "process.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quenzit::helper {

// Cuts a byte stream into lines. A line feed ends a line and is dropped with one carriage return
// right before it; a last line without a line feed is flushed by finish() and keeps a trailing
// carriage return. Lines longer than `maxLineBytes` keep their first bytes and lose the rest, so a
// kernel that never writes a line feed cannot grow the service's memory. Every line is decoded as
// UTF-8, lossily.
class LineSplitter {
public:
    using Sink = std::function<void(const std::string&)>;

    LineSplitter(std::size_t maxLineBytes, Sink sink);

    void feed(std::string_view bytes);
    void finish();

private:
    void emit(bool endedByLineFeed);

    std::size_t maxLineBytes_;
    Sink sink_;
    std::string current_;
    bool truncated_ = false;
    bool pending_ = false; // bytes of an unfinished line were seen, perhaps all of them dropped
};

// The body of a reader thread: reads `source` to its end (or to a read failure) in pieces of 8192
// bytes and hands every line to `sink`.
void readChildErrors(ByteSource& source, std::size_t maxLineBytes, const LineSplitter::Sink& sink);

} // namespace quenzit::helper
