#pragma once

#include <string>

namespace quenzit {

// The size of the application's view in logical pixels.
struct ViewSize {
    double width = 0;
    double height = 0;

    bool operator==(const ViewSize&) const = default;
};

// "Size(900.0, 640.0)".
std::string toString(const ViewSize& size);

} // namespace quenzit
