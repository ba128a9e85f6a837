#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace quenzit {

// Asks the kernel whether a configuration file is one it can run. The kernel controller implements
// it; profile saving depends only on this.
class ConfigValidator {
public:
    virtual ~ConfigValidator() = default;

    // The kernel's answer for the file at `path`: empty when it accepts the file, else its reason.
    // No answer at all (no kernel connection, time-out) gives nothing.
    virtual QCoro::Task<std::optional<std::string>> validateConfig(QString path) = 0;
};

} // namespace quenzit
