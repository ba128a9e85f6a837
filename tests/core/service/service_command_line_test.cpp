/*
 * Compares the texts handed to cmd.exe, sc and the log as plain strings, with no process started.
 * The install cases run through one parameterised test; the remaining tests cover refused paths,
 * the log line with the threshold for a launch result, and the query arguments.
 */
#include "core/service/service_command_line.h"

#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>

namespace quenzit {
namespace {

namespace cl = service_command_line;

struct InstallCase {
    const char* name;
    QString helperPath;
    WindowsHelperServiceStatus status;
    QString expected;
};
// GoogleTest finds this by argument-dependent lookup, so a failure prints the case name and not
// raw bytes.
void PrintTo(const InstallCase& c, std::ostream* os)
{
    *os << c.name;
}

class InstallParameters : public ::testing::TestWithParam<InstallCase> { };

TEST_P(InstallParameters, BuildsTheOneElevatedCommandLine)
{
    EXPECT_EQ(cl::installParameters(GetParam().helperPath, GetParam().status).toStdString(),
        GetParam().expected.toStdString());
}

// The separators carry the logic: a single & goes on whatever the command before it returned, so a
// failed taskkill or delete does not stop the re-creation, while && starts the service only once
// sc create has succeeded.
INSTANTIATE_TEST_SUITE_P(Cases, InstallParameters,
    ::testing::Values(
        InstallCase {"NotInstalled", QStringLiteral(R"(C:\Apps\Quenzit\quenzitHelperService.exe)"),
            WindowsHelperServiceStatus::none,
            QStringLiteral(
                R"(/c sc create quenzitHelperService binPath= "\"C:\Apps\Quenzit\quenzitHelperService.exe\"" start= auto && sc start quenzitHelperService)")},
        InstallCase {"PresentButUnusable", QStringLiteral(R"(C:\Apps\Quenzit\quenzitHelperService.exe)"),
            WindowsHelperServiceStatus::presence,
            QStringLiteral(
                R"(/c taskkill /F /IM quenzitHelperService.exe & sc delete quenzitHelperService & sc create quenzitHelperService binPath= "\"C:\Apps\Quenzit\quenzitHelperService.exe\"" start= auto && sc start quenzitHelperService)")},
        // sc drops the outer quotes; the inner ones keep the spaced path whole for the service manager.
        InstallCase {"PathWithSpaces",
            QStringLiteral(R"(C:\Program Files\Quenzit App\quenzitHelperService.exe)"),
            WindowsHelperServiceStatus::none,
            QStringLiteral(
                R"(/c sc create quenzitHelperService binPath= "\"C:\Program Files\Quenzit App\quenzitHelperService.exe\"" start= auto && sc start quenzitHelperService)")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstallParametersRefuse, PathsCmdWouldReadAsCommands)
{
    // cmd expands % even inside double quotes, and a quote in the path would end the quoted part
    // early, so quoting alone cannot hold such paths; they must throw before a command line
    // exists.
    for (const char* path : {R"(C:\a&b\h.exe)", R"(C:\a"b\h.exe)", R"(C:\a%PATH%\h.exe)", R"(C:\a|b\h.exe)",
             R"(C:\a^b\h.exe)", R"(C:\a>b\h.exe)"})
        EXPECT_THROW(cl::installParameters(QString::fromLatin1(path), WindowsHelperServiceStatus::none),
            std::invalid_argument)
            << path;
}

TEST(Runas, LogLineAndAcceptance)
{
    EXPECT_EQ(cl::runasLogLine(QStringLiteral("cmd.exe"), QStringLiteral("/c sc start x"), 42).toStdString(),
        "windows runas: cmd.exe /c sc start x resultCode:42");
    // Texts holding argument marks stay as they are.
    EXPECT_EQ(
        cl::runasLogLine(QStringLiteral(R"("C:\100%1\EnableLoopback.exe")"), QString(), 5).toStdString(),
        R"(windows runas: "C:\100%1\EnableLoopback.exe"  resultCode:5)");
    // ShellExecute reports success only above 32, so 32 is the last refused result and 33 the
    // first accepted one.
    EXPECT_FALSE(cl::runasAccepted(0));
    EXPECT_FALSE(cl::runasAccepted(32));
    EXPECT_TRUE(cl::runasAccepted(33));
}

TEST(Query, AsksForTheHelperService)
{
    EXPECT_EQ(cl::queryArguments(),
        (QStringList {QStringLiteral("query"), QStringLiteral("quenzitHelperService")}));
}

} // namespace
} // namespace quenzit
