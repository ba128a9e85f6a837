// The shell control steering the stand-ins mid-run: connectivity, the Wi-Fi table behind the real
// plug-in, and the Wi-Fi query over the channel.
#include "common/system/method_call.h"
#include "common/system/shell_stand_ins.h"
#include "common/system/wifi_ssid.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "shell_stand_ins.h"

#include "await_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace quenzit::test {
namespace {

using testkit::awaitTask;

// Rewrites a JSON control file in a temporary folder while its readers are live, and checks that
// the next read, poll or Wi-Fi query follows the new text. Each test owns a ControlFile and hands
// on only its path, so the ControlFile has to outlive the test's reads. Connectivity moves on
// through fake timers; the Wi-Fi answers travel from the plug-in side of a messenger to a manager
// on its peer.
class ControlFile {
public:
    void write(const nlohmann::json& control) { std::ofstream(path()) << control.dump(); }
    std::string path() const { return folder.filePath(QStringLiteral("control.json")).toStdString(); }
    std::shared_ptr<shell::ShellControlSource> source() const
    {
        return std::make_shared<shell::ShellControlSource>(path());
    }

private:
    QTemporaryDir folder;
};

TEST(ShellControl, IsReadAgainWheneverItsTextChanges)
{
    ControlFile file;
    file.write({{"connectivity", {"wifi"}}});
    auto source = file.source();
    EXPECT_EQ(source->current().connectivity, std::vector<std::string> {"wifi"});
    // Both words have four letters, so a reader that compared only file size and timestamp could
    // miss this rewrite.
    file.write({{"connectivity", {"none"}}}); // same size, same moment
    EXPECT_EQ(source->current().connectivity, std::vector<std::string> {"none"});
    file.write(nlohmann::json::object());
    EXPECT_EQ(source->current().connectivity, std::vector<std::string> {"ethernet"}) << "the default";
    // The source also accepts the JSON text itself in place of a path.
    EXPECT_EQ(shell::ShellControlSource(R"({"registry": {"fail": true}})").current().registryFails, true);
}

TEST(ControlledConnectivity, ReportsAtStartAndThenOnlyChanges)
{
    ControlFile file;
    file.write({{"connectivity", {"wifi", "vpn"}}});
    FakeClock clock;
    FakeTimerSource timers(clock);
    ControlledConnectivity connectivity(file.source(), timers);
    std::vector<std::string> reports;
    connectivity.start([&reports](const ConnectivityReport& report) { reports.push_back(toString(report)); });
    EXPECT_TRUE(reports.empty()) << "the first report comes from the event loop, not from start()";
    timers.runDue();
    EXPECT_EQ(reports, std::vector<std::string> {"[wifi, vpn]"});

    timers.advance(std::chrono::seconds(2));
    EXPECT_EQ(reports.size(), 1u);
    // An empty list is reported as "[none]". Each rewrite gets its own poll interval; two within
    // one interval could show up as a single change.
    file.write({{"connectivity", nlohmann::json::array()}});
    timers.advance(ControlledConnectivity::kPollInterval);
    // "ethernet" keeps its name, while the unknown "satellite" is reported as "other".
    file.write({{"connectivity", {"ethernet", "satellite"}}});
    timers.advance(ControlledConnectivity::kPollInterval);
    EXPECT_EQ(reports, (std::vector<std::string> {"[wifi, vpn]", "[none]", "[ethernet, other]"}));

    connectivity.stop();
    file.write({{"connectivity", {"mobile"}}});
    timers.advance(std::chrono::seconds(1));
    EXPECT_EQ(reports.size(), 3u);
}

TEST(WifiSsid, TheRunnersPluginAnswersFromTheControlledTable)
{
    ControlFile file;
    // "Home" has no state and still counts as connected; "Lab", with state 4, is passed over
    // although it comes first.
    file.write({{"wlan", {{"interfaces", {{{"ssid", "Lab"}, {"state", 4}}, {{"ssid", "Home"}}}}}}});
    ::setenv(shell::kControlVariable, file.path().c_str(), 1);
    QzMessenger* pluginSide = QzMessengerCreate();
    QzRegistrar* registrar = QzRegistrarCreate(pluginSide, "skerrin");
    // The variable has to be set before this call; later rewrites are still seen after it is
    // unset.
    shell::registerControlledSkerrin(registrar);
    ::unsetenv(shell::kControlVariable);
    WifiSsidManager manager(QzMessengerPeer(pluginSide));

    EXPECT_EQ(awaitTask(manager.getSsid()), "Home") << "the first connected interface";
    file.write({{"wlan", {{"interfaces", nlohmann::json::array()}}}});
    EXPECT_EQ(awaitTask(manager.getSsid()), std::nullopt);
    file.write({{"wlan", {{"openResult", 1062}}}});
    EXPECT_THROW(awaitTask(manager.getSsid()), PlatformException);

    QzMessengerDestroy(pluginSide);
    QzRegistrarDestroy(registrar);
    EXPECT_THROW(awaitTask(manager.getSsid()), MissingPluginException) << "no plug-in, no answer";
}

} // namespace
} // namespace quenzit::test
