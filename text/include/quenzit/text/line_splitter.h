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
// flushed by finish() and keeps a trailing carriage return. A line longer than `maxLineBytes` keeps
// its first bytes (no character cut in two) and loses the rest, so a writer that never writes a
// line feed cannot grow the reader's memory; it ends in a mark that says so and how much is
// missing (cutMark), or whoever reads it would take the part for the whole. Every line is decoded
// as UTF-8, lossily.
class LineSplitter {
public:
    using Sink = std::function<void(const std::string&)>;

    // What ends a line that was cut, `dropped` bytes of it missing.
    static std::string cutMark(std::size_t dropped)
    {
        return " [line cut: " + std::to_string(dropped) + " more bytes dropped]";
    }

    LineSplitter(std::size_t maxLineBytes, Sink sink)
        : maxLineBytes_(maxLineBytes)
        , sink_(std::move(sink))
    { }

    void feed(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const auto lf = bytes.find('\n');
            const auto part = bytes.substr(0, lf);
            if (!part.empty()) {
                pending_ = true;
                endsInCarriageReturn_ = part.back() == '\r';
            }
            const auto room = maxLineBytes_ - current_.size();
            if (part.size() > room) {
                current_.append(part.substr(0, room));
                dropped_ += part.size() - room;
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
        // The carriage return belongs to the line ending only when it sat right before the line
        // feed: kept, or among the bytes dropped, where it is then no loss of the line's.
        if (endedByLineFeed && endsInCarriageReturn_) {
            if (dropped_ > 0)
                --dropped_;
            else
                current_.pop_back();
        }
        if (dropped_ > 0) {
            dropped_ += dropCutCharacter();
            sink_(decodeUtf8Lossy(current_) + cutMark(dropped_));
        } else {
            sink_(decodeUtf8Lossy(current_));
        }
        current_.clear();
        dropped_ = 0;
        endsInCarriageReturn_ = false;
        pending_ = false;
    }

    // A character begun in the last bytes kept goes whole, its rest most likely among the bytes
    // dropped: half of one would read as U+FFFD. The bytes it took off.
    std::size_t dropCutCharacter()
    {
        std::size_t lead = current_.size();
        while (lead > 0 && current_.size() - lead < 3
            && (static_cast<unsigned char>(current_[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead == 0)
            return 0;
        --lead;
        const auto first = static_cast<unsigned char>(current_[lead]);
        const Utf8Sequence sequence = utf8SequenceAt(current_, lead);
        // Only a lead byte whose sequence went well up to the cut; any other byte is the writer's.
        if (first < 0xC2 || first > 0xF4 || sequence.wellFormed || lead + sequence.length != current_.size())
            return 0;
        const std::size_t cut = current_.size() - lead;
        current_.resize(lead);
        return cut;
    }

    std::size_t maxLineBytes_;
    Sink sink_;
    std::string current_;
    std::size_t dropped_ = 0; // bytes of the line past maxLineBytes_
    bool endsInCarriageReturn_ = false; // the last byte of the line seen so far
    bool pending_ = false; // bytes of an unfinished line were seen, perhaps all of them dropped
};

} // namespace quenzit
