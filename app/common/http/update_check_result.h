#pragma once

#include <string>

namespace quenzit {

// What the bootstrap configuration says about the running client's version.
struct UpdateCheckResult {
    bool hasUpdate = false;
    bool forceUpdate = false;
    std::string latestVersion;
    std::string notes;
    std::string downloadUrl;

    bool operator==(const UpdateCheckResult&) const = default;
};

} // namespace quenzit
