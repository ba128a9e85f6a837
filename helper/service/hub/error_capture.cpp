#include "error_capture.h"

#include "quenzit/text/utf8.h"

#include <array>
#include <utility>

namespace quenzit::helper {

LineSplitter::LineSplitter(std::size_t maxLineBytes, Sink sink)
    : maxLineBytes_(maxLineBytes)
    , sink_(std::move(sink))
{ }

void LineSplitter::feed(std::string_view bytes)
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
        emit(true);
        bytes.remove_prefix(lf + 1);
    }
}

void LineSplitter::finish()
{
    if (pending_)
        emit(false);
}

void LineSplitter::emit(bool endedByLineFeed)
{
    // The carriage return belongs to the line ending only when it sat right before the line feed.
    if (endedByLineFeed && !truncated_ && !current_.empty() && current_.back() == '\r')
        current_.pop_back();
    sink_(decodeUtf8Lossy(current_));
    current_.clear();
    truncated_ = false;
    pending_ = false;
}

void readChildErrors(ByteSource& source, std::size_t maxLineBytes, const LineSplitter::Sink& sink)
{
    LineSplitter splitter(maxLineBytes, sink);
    std::array<char, 8192> buffer {};
    for (;;) {
        const long n = source.read(buffer.data(), buffer.size());
        if (n < 0)
            return; // a failed read ends the capture; the partial line is dropped with it
        if (n == 0)
            break;
        splitter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    splitter.finish();
}

} // namespace quenzit::helper
