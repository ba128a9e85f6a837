#pragma once

#include <string_view>

namespace quenzit {

// Values fixed when the app is built that shape the diagnostic files and exports.
struct DiagnosticSettings {
    // The application id in reverse-domain form; the diagnostic file names are derived from it.
    static constexpr std::string_view kApplicationId = "com.quenzit.desktop";
    // Base64 of the support team's uncompressed P-256 point (65 bytes). Only the holder of the
    // matching private key can open an export; the key is public and safe to ship.
    static constexpr std::string_view kRecipientPublicKey
        = "BPuCz+rv2DZngUHBFY8bexBkNjxHZVFB9/4uiZQn4ZP4gGXm8NyH4iWer8f7hSz9+3SwYNMLw/jYAzp2Xg8PyVM=";
};

} // namespace quenzit
