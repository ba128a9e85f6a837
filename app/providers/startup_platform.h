#pragma once

#include "common/color/color_scheme.h"
#include "models/screens/system_ui_overlay_style.h"

#include <memory>
#include <optional>

namespace quenzit {

// What start-up asks the operating system before anything is shown: its colours, whether it
// is in a light or dark appearance, and its major version.
class StartupPlatform {
public:
    virtual ~StartupPlatform() = default;

    // The platform's tonal palettes; none where it offers none. May throw.
    virtual std::optional<CorePalette> corePalette() = 0;
    // The user's accent colour; none when the platform reports none. May throw.
    virtual std::optional<Argb> accentColor() = 0;
    virtual Brightness brightness() = 0;
    virtual int osMajorVersion() = 0;
};

// The platform's answers on a system that has none of these settings: no palette, no accent
// colour, a light appearance, and the kernel's major version. Tests set every answer and can
// make the colour queries fail.
class StandInStartupPlatform final : public StartupPlatform {
public:
    StandInStartupPlatform();

    std::optional<CorePalette> corePalette() override;
    std::optional<Argb> accentColor() override;
    Brightness brightness() override { return currentBrightness; }
    int osMajorVersion() override { return majorVersion; }

    std::optional<CorePalette> palette;
    std::optional<Argb> accent;
    Brightness currentBrightness = Brightness::light;
    int majorVersion = 0;
    bool failColorQueries = false;
    int colorQueries = 0;
};

// The running system's: the Windows settings on Windows, the stand-in elsewhere.
std::unique_ptr<StartupPlatform> makeStartupPlatform();

} // namespace quenzit
