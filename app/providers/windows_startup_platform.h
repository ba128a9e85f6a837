#pragma once

#include "providers/startup_platform.h"

namespace quenzit {

// The Windows settings: the accent colour of the desktop window manager, the apps' light or
// dark mode of the personalisation settings, and the real system version (not the one the
// compatibility layer reports). Windows offers no tonal palettes.
class WindowsStartupPlatform final : public StartupPlatform {
public:
    std::optional<CorePalette> corePalette() override { return std::nullopt; }
    std::optional<Argb> accentColor() override;
    Brightness brightness() override;
    int osMajorVersion() override;
};

} // namespace quenzit
