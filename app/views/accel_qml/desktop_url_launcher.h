#pragma once

#include "common/system/url_launcher.h"

namespace quenzit {

// Opens web addresses in the desktop's default browser; anything else is refused.
class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool launch(const std::string& url) override;
};

} // namespace quenzit
