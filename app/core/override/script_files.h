#pragma once

#include "common/files/app_path.h"
#include "common/time/clock.h"
#include "models/profile/script.h"

#include <QString>

#include <optional>
#include <string>

namespace quenzit {

// The body files of override scripts, one per script id in the scripts directory.
class ScriptFiles {
public:
    explicit ScriptFiles(const AppPath& paths, const Clock& clock = systemClock());

    QString path(const Script& script) const;
    // The body as UTF-8 text; nothing when the file does not exist.
    std::optional<std::string> content(const Script& script) const;
    // Replaces the body and gives the script stamped with the time of the save. Throws FileError.
    Script save(const Script& script, const std::string& body) const;

private:
    const AppPath& paths_;
    const Clock& clock_;
};

} // namespace quenzit
