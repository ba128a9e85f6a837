// The URL scheme and launch at login in the current user's registry.
#include "common/system/auto_launch.h"
#include "common/system/shell_stand_ins.h"
#include "common/system/url_scheme.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace quenzit::test {
namespace {

// The space in the path is what makes the quotes in the commands below matter: unquoted, the path
// could be split at it.
const QString kExe = QStringLiteral("C:\\Program Files\\Quenzit\\quenzit.exe");

TEST(UrlScheme, WritesExactlyTheSchemeKeyAndTheQuotedCommand)
{
    // Windows puts the opened link in place of %1; its quotes keep the link a single argument.
    EXPECT_EQ(protocolCommand(kExe), QStringLiteral("\"C:\\Program Files\\Quenzit\\quenzit.exe\" \"%1\""));

    MemoryUserRegistry registry;
    Protocol protocol(registry, kExe);
    protocol.registerScheme();
    protocol.registerScheme(); // every start writes it again, to the same result
    const MemoryUserRegistry::Keys expected {
        {QStringLiteral("Software\\Classes\\quenzit"), {{QStringLiteral("URL Protocol"), QString()}}},
        {QStringLiteral("Software\\Classes\\quenzit\\shell\\open\\command"),
            {{QString(), QStringLiteral("\"C:\\Program Files\\Quenzit\\quenzit.exe\" \"%1\"")}}},
    };
    EXPECT_EQ(registry.keys(), expected);
}

TEST(UrlScheme, ARegistryFailureRaises)
{
    MemoryUserRegistry registry;
    // The hook runs for a write and gets its key; throwing from it makes that write fail.
    registry.failWrite
        = [](const QString& key) { throw RegistryError(key.toStdString() + ": access denied"); };
    Protocol protocol(registry, kExe);
    EXPECT_THROW(protocol.registerScheme(), RegistryError);
}

TEST(AutoLaunch, RegistersTheQuotedExecutableAndActsOnlyOnADifference)
{
    MemoryUserRegistry registry;
    int writes = 0;
    // Here the hook only counts and lets the write through.
    registry.failWrite = [&writes](const QString&) { ++writes; };
    AutoLaunch autoLaunch(registry, kExe);
    const QString runKey = QString::fromLatin1(AutoLaunch::kRunKey);

    EXPECT_FALSE(autoLaunch.isEnable());
    autoLaunch.updateStatus(false);
    // Off is wanted and there is no entry, so nothing is touched.
    EXPECT_EQ(writes, 0);

    autoLaunch.updateStatus(true);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(registry.string(runKey, QStringLiteral("Quenzit")), QStringLiteral("\"%1\"").arg(kExe));
    EXPECT_TRUE(autoLaunch.isEnable());
    autoLaunch.updateStatus(true);
    // Still 1: the entry already matches, so it is not written again.
    EXPECT_EQ(writes, 1);

    // An entry left by an installation elsewhere is not this one: wanting it on rewrites it.
    registry.setString(runKey, QStringLiteral("Quenzit"), QStringLiteral("\"D:\\old\\quenzit.exe\""));
    // Counting restarts after the foreign entry is planted, so only what updateStatus does is
    // measured.
    writes = 0;
    autoLaunch.updateStatus(true);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(autoLaunch.isEnable());

    autoLaunch.updateStatus(false);
    // Removing the entry passes through the hook as well: one rewrite and one removal make 2.
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(registry.keys().empty());
}

TEST(AutoLaunch, AFailingRegistryIsAnsweredFalseNotRaised)
{
    MemoryUserRegistry registry;
    registry.failWrite = [](const QString&) { throw RegistryError("denied"); };
    AutoLaunch autoLaunch(registry, kExe);
    // Launch at login is answered with false, whereas registering the scheme lets the same
    // RegistryError out.
    EXPECT_FALSE(autoLaunch.enable());
    EXPECT_FALSE(autoLaunch.disable());
    EXPECT_NO_THROW(autoLaunch.updateStatus(true));
}

TEST(ControlledRegistry, LogsEveryWriteAndRefusesWhenTold)
{
    QTemporaryDir folder;
    const std::string log = folder.filePath(QStringLiteral("shell.log")).toStdString();
    const std::string controlPath = folder.filePath(QStringLiteral("control.json")).toStdString();
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(controlPath) << nlohmann::json {{"log", log}}.dump();
    auto control = std::make_shared<shell::ShellControlSource>(controlPath);
    ControlledUserRegistry registry(control);

    Protocol(registry, kExe).registerScheme();
    // Rewriting the file is enough to change the behaviour of the registry already built on it.
    std::ofstream(controlPath) << nlohmann::json {{"log", log}, {"registry", {{"fail", true}}}}.dump();
    EXPECT_THROW(Protocol(registry, kExe).registerScheme(), RegistryError);

    std::ifstream in(log);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    // The first registration logs its two writes. The second is refused at its first write and
    // stops there, adding one line: 2 + 1 = 3.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1],
        (nlohmann::json {{"piece", "registry"}, {"call", "setString"},
            {"key", "Software\\Classes\\quenzit\\shell\\open\\command"}, {"name", ""},
            {"value", protocolCommand(kExe).toStdString()}}));
    // A refused write is logged too, marked as such; the default of false makes a missing mark
    // fail the check.
    EXPECT_EQ(lines[2].value("refused", false), true);
    EXPECT_EQ(registry.memory().keys().size(), 2u) << "a refused write changes nothing";
}

} // namespace
} // namespace quenzit::test
