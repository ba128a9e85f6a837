#pragma once

#include "common/system/user_registry.h"

#include <QString>

namespace quenzit {

// The command the shell runs for a "quenzit:" link: the executable's full path in double quotes,
// a blank, then "%1" in double quotes.
QString protocolCommand(const QString& executablePath);

// Registers the URL scheme "quenzit" for the current user.
class Protocol {
public:
    static constexpr const char* kSchemeKey = "Software\\Classes\\quenzit";
    static constexpr const char* kCommandKey = "Software\\Classes\\quenzit\\shell\\open\\command";

    Protocol(UserRegistry& registry, QString executablePath);

    // The app's one instance, for the running executable.
    static Protocol& instance();

    // Writes the scheme key's empty "URL Protocol" value and the command key's default value, and
    // nothing else. Runs on every start; a registry failure raises RegistryError.
    void registerScheme();

private:
    UserRegistry& registry_;
    QString executablePath_;
};

// The full path of the running executable in the platform's own form.
QString runningExecutablePath();

} // namespace quenzit
