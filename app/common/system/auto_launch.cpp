/*
 * Reads, writes and deletes one registry value that holds the quoted executable path. Exceptions
 * from the registry stop here and become false.
 */
#include "common/system/auto_launch.h"

#include "common/system/url_scheme.h"

namespace quenzit {

AutoLaunch::AutoLaunch(UserRegistry& registry, QString executablePath)
    : registry_(registry)
    , executablePath_(std::move(executablePath))
{ }

AutoLaunch& AutoLaunch::instance()
{
    static AutoLaunch autoLaunch(userRegistry(), runningExecutablePath());
    return autoLaunch;
}

QString AutoLaunch::command() const
{
    // The quotes keep a path with spaces together, so C:\My Apps\q.exe is not split after "My".
    return QLatin1Char('"') + executablePath_ + QLatin1Char('"');
}

bool AutoLaunch::isEnable()
{
    try {
        // An entry with another path counts as not enabled, so updateStatus(true) overwrites it
        // with this executable's command.
        return registry_.string(QString::fromLatin1(kRunKey), QString::fromLatin1(kAppName)) == command();
    } catch (const std::exception&) {
        return false;
    }
}

bool AutoLaunch::enable()
{
    try {
        registry_.setString(QString::fromLatin1(kRunKey), QString::fromLatin1(kAppName), command());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool AutoLaunch::disable()
{
    try {
        registry_.deleteValue(QString::fromLatin1(kRunKey), QString::fromLatin1(kAppName));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void AutoLaunch::updateStatus(bool wanted)
{
    if (isEnable() == wanted)
        return;
    if (wanted)
        enable();
    else
        disable();
}

} // namespace quenzit
