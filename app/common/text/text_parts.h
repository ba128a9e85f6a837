#pragma once

#include <string>
#include <string_view>

namespace quenzit {

// Takes a text while it is being written, each finished part in order. A part points into the
// text's storage: into the text the writer returns, or into a buffer the text outgrew, which the
// writer hands over to keep() instead of freeing. So a part stays readable as long as both the
// returned text (unchanged) and this object live.
class TextParts {
public:
    virtual void part(std::string_view text) = 0;
    // Must not throw: the writer hands over its last buffer this way when it fails, too.
    virtual void keep(std::string&& outgrown) noexcept = 0;

protected:
    ~TextParts() = default;
};

} // namespace quenzit
