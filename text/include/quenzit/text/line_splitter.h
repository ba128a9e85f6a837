#pragma once

// Cuts a child's output into lines: the helper service keeps the kernel's error output by line,
// and the client logs the error output of the kernel it runs as its child one line at a time.
// Header only, free of Qt; the helper builds for Windows with mingw.
#include "quenzit/text/utf8.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace quenzit {

// Cuts a byte stream into lines. A line feed ends a line and is dropped with one carriage return
// right before it; a partial line waits for the rest, and a last line without a line feed is
// flushed by finish() and keeps a trailing carriage return. Lines longer than `maxLineBytes` keep
// their first bytes and lose the rest, so a writer that never writes a line feed cannot grow the
// reader's memory. Every line is decoded as UTF-8, lossily.
class LineSplitter {
public:
    using Sink = std::function<void(const std::string&)>;

    LineSplitter(std::size_t maxLineBytes, Sink sink)
        : maxLineBytes_(maxLineBytes)
        , sink_(std::move(sink))
    { }

    void feed(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const auto lf = bytes.find('\n');
            const auto part = bytes.substr(0, lf);
            if (!part.empty())
                pending_ = true;
            const auto room = maxLineBytes_ - current_.size();
            if (part.size() > room) {
                current_.append(part.substr(0, room));
                truncated_ = true;
            } else {
                current_.append(part);
            }
            if (lf == std::string_view::npos)
                return;
            deliver(true);
            bytes.remove_prefix(lf + 1);
        }
    }

    void finish()
    {
        if (pending_)
            deliver(false);
    }

private:
    // Not named emit: a Qt program defines that word away.
    void deliver(bool endedByLineFeed)
    {
        // The carriage return belongs to the line ending only when it sat right before the line feed.
        if (endedByLineFeed && !truncated_ && !current_.empty() && current_.back() == '\r')
            current_.pop_back();
        sink_(decodeUtf8Lossy(current_));
        current_.clear();
        truncated_ = false;
        pending_ = false;
    }

    std::size_t maxLineBytes_;
    Sink sink_;
    std::string current_;
    bool truncated_ = false;
    bool pending_ = false; // bytes of an unfinished line were seen, perhaps all of them dropped
};

} // namespace quenzit
