#pragma once

#include "enum/runtime_enums.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace quenzit {

// The texts handed to the Windows service tools. Pure functions, so every word can be checked.
namespace service_command_line {

inline constexpr const char* kServiceName = "quenzitHelperService";
inline constexpr const char* kServiceExecutable = "quenzitHelperService.exe";

// "sc" query quenzitHelperService
QStringList queryArguments();

// The parameters of the one elevated "cmd.exe" that (re)installs and starts the service. A service
// that is present but unusable is killed and deleted first. The helper path is registered with
// quotes of its own, so a path with spaces stays one path when the service manager runs it.
// Throws std::invalid_argument for a path that cmd.exe would read as more than a path.
QString installParameters(const QString& helperPath, WindowsHelperServiceStatus status);

// The app-log line of an elevated launch.
QString runasLogLine(const QString& program, const QString& parameters, std::intptr_t result);

// ShellExecuteW reports success with a value above 32.
constexpr bool runasAccepted(std::intptr_t result)
{
    return result > 32;
}

} // namespace service_command_line
} // namespace quenzit
