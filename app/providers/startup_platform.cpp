/*
 * Picks the start-up platform at compile time: the Windows one under _WIN32, elsewhere a class
 * that answers colour queries from its own fields.
 */
#include "providers/startup_platform.h"

#include "providers/windows_startup_platform.h"

#include <QString>
#include <QSysInfo>

#include <stdexcept>

namespace quenzit {

// Kernel version "6.8.0" gives 6; a first part that is no number gives 0.
StandInStartupPlatform::StandInStartupPlatform()
    : majorVersion(QSysInfo::kernelVersion().section(u'.', 0, 0).toInt())
{ }

std::optional<CorePalette> StandInStartupPlatform::corePalette()
{
    // Counted before the failure test, so a query that throws counts too.
    ++colorQueries;
    if (failColorQueries) {
        throw std::runtime_error("the platform has no colour service");
    }
    return palette;
}

std::optional<Argb> StandInStartupPlatform::accentColor()
{
    ++colorQueries;
    if (failColorQueries) {
        throw std::runtime_error("the platform has no colour service");
    }
    return accent;
}

std::unique_ptr<StartupPlatform> makeStartupPlatform()
{
#ifdef _WIN32
    return std::make_unique<WindowsStartupPlatform>();
#else
    return std::make_unique<StandInStartupPlatform>();
#endif
}

} // namespace quenzit
