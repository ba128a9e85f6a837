#pragma once

#include <string_view>

namespace quenzit {

// Settings fixed when the app is built.
struct BuildSettings {
    // SHA-256 of the kernel executable the app and the helper service accept.
    static std::string_view kernelDigest();
};

} // namespace quenzit
