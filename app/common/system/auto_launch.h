#pragma once

#include "common/system/user_registry.h"

#include <QString>

namespace quenzit {

// Launch at login: the entry "Quenzit" in the current user's list of programs started at login,
// whose command is the running executable's path in double quotes (no arguments).
class AutoLaunch {
public:
    static constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    static constexpr const char* kAppName = "Quenzit";

    AutoLaunch(UserRegistry& registry, QString executablePath);

    static AutoLaunch& instance();

    // True when the entry is there with this executable's command.
    bool isEnable();
    // Each answers whether the registry took the change; a failure is not reported further.
    bool enable();
    bool disable();
    // Registers or unregisters only when the registered state differs from the wanted one.
    void updateStatus(bool wanted);

    QString command() const;

private:
    UserRegistry& registry_;
    QString executablePath_;
};

} // namespace quenzit
