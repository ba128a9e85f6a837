#pragma once

#include "core/kernel/core_controller.h"
#include "providers/global_state.h"

#include <QString>

#include <exception>
#include <string>

namespace quenzit {

// The kernel would not load the configuration it was sent ("setupConfig" answered an error), as
// against a profile file it could not parse.
class ConfigRefusedError : public CoreError {
public:
    using CoreError::CoreError;
};

// The current profile's own file is not there, or is there but cannot be read (a folder in its
// place, no permission). Checked before the kernel is asked to parse it, whose words for these
// cases are a parser's.
class ProfileFileError : public ShownError {
public:
    enum class Kind { missing, unreadable };
    ProfileFileError(Kind kind, const QString& path);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Raises ProfileFileError when the file at `path` is missing or cannot be read.
void checkProfileFile(const QString& path);

// How a failed apply left things for the user.
enum class ApplyEnd {
    // Nothing was running on the configuration before: only what failed is said.
    plain,
    // The kernel keeps the configuration it had loaded before; a start goes on with it.
    previousKept,
    // A start that had no configuration to run on was undone.
    notConnected,
};

// A failed apply in the user's words and the log's.
struct ApplyFailure {
    // What failed, in the app's language, followed by the engine's or the kernel's own text.
    QString reason;
    // The same with the details the user need not read (paths, library words); one line, whatever
    // a script's text held.
    std::string logged;
    // The user was told another way (the kernel went away), or there is nothing to tell (the
    // client ended an override script as it exits): nothing is to be shown.
    bool told = false;
};

// The one place that says what a failure of an apply was: the override script (what it threw, or
// the bound it reached, in the app's words, naming the script once), the profile's file (missing,
// unreadable, or not a configuration the kernel can parse), the kernel refusing the generated
// configuration, or, for anything else, the profile as a whole.
ApplyFailure describeApplyFailure(std::exception_ptr error);

// The status message for a failure that ended as `end`.
QString applyFailureMessage(const ApplyFailure& failure, ApplyEnd end);

} // namespace quenzit
