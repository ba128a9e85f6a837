#include "error_capture.h"

#include <array>
#include <string_view>

namespace quenzit::helper {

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
