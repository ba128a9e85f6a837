#include "core/actions/apply_failure.h"

#include "core/config/script_evaluation.h"

#include <QDir>
#include <QTemporaryDir>

#include <exception>
#include <string>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

// What each kind of failure reads as: the part of the profile to blame comes first, in the app's
// words, then the engine's or the kernel's own text; and how the end is added to it.
TEST(ApplyFailureText, NamesWhatFailedBeforeTheEnginesWords)
{
    const struct {
        const char* name;
        std::exception_ptr error;
        std::string reason;
    } cases[] = {
        {"a script that throws", std::make_exception_ptr(ScriptError("Error: boom")),
            "The override script failed: Error: boom"},
        {"a script whose main returns no object",
            std::make_exception_ptr(
                ScriptTypeError("the override script's main must return an object, not a number")),
            "The override script failed: the override script's main must return an object, not a number"},
        {"a profile of the wrong shape",
            std::make_exception_ptr(ConfigTypeError("\"tun\" must be a mapping")),
            "The profile's file is not a valid configuration: \"tun\" must be a mapping"},
        {"a file the kernel cannot parse", std::make_exception_ptr(CoreError("yaml: line 1")),
            "The profile's file is not a valid configuration: yaml: line 1"},
        {"a configuration the kernel refuses", std::make_exception_ptr(ConfigRefusedError("port in use")),
            "The core refused the configuration: port in use"},
        {"anything else", std::make_exception_ptr(std::runtime_error("disk full")),
            "The profile could not be applied: disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ApplyFailure failure = describeApplyFailure(c.error);
        EXPECT_FALSE(failure.told);
        EXPECT_EQ(failure.reason.toStdString(), c.reason);
        EXPECT_EQ(applyFailureMessage(failure, ApplyEnd::plain).toStdString(), c.reason);
        EXPECT_EQ(
            applyFailureMessage(failure, ApplyEnd::notConnected).toStdString(), "Not connected. " + c.reason);
        EXPECT_EQ(applyFailureMessage(failure, ApplyEnd::previousKept).toStdString(),
            "Still on the previous configuration. " + c.reason);
    }
    // The kernel went away: the user was told so already.
    EXPECT_TRUE(describeApplyFailure(std::make_exception_ptr(ToldError("gone"))).told);
}

// The profile's own file is checked before the kernel's words are taken for it.
TEST(ApplyFailureText, AProfileFileMissingOrUnreadableIsSaidSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("1.yaml");
    const QString folder = dir.filePath("2.yaml");
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* name;
        QString path;
        std::string reason;
    } cases[] = {
        {"missing", missing,
            "The profile's file is missing: " + QDir::toNativeSeparators(missing).toStdString()},
        {"a folder in its place", folder,
            "The profile's file cannot be read: " + QDir::toNativeSeparators(folder).toStdString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            checkProfileFile(c.path);
            ADD_FAILURE() << "no error";
        } catch (...) {
            EXPECT_EQ(describeApplyFailure(std::current_exception()).reason.toStdString(), c.reason);
        }
    }
}

} // namespace
} // namespace quenzit
