// Links reaching the app: install requests call back, everything else is only logged.
#include "common/system/link_manager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenzit::test {
namespace {

// Stands in for the system's link delivery: deliver() calls the handler at once on the caller's
// thread, so the tests need no event loop.
class FakeDeepLinks final : public DeepLinkService {
public:
    void setLinkHandler(Handler handler) override { handler_ = std::move(handler); }
    void deliver(const QString& link)
    {
        // An empty handler means nobody listens, and the link is dropped.
        if (handler_)
            handler_(link);
    }
    bool listening() const { return static_cast<bool>(handler_); }

private:
    Handler handler_;
};

class LinkManagerTest : public ::testing::Test {
protected:
    std::vector<std::string> lines;
    // Captures this and appends to lines, so lines is declared before it. The manager below is
    // built from links and print and therefore comes after both.
    CommonPrint print {systemClock(), [this](std::string_view line) { lines.emplace_back(line); }};
    FakeDeepLinks links;
    LinkManager manager {links, print};
    std::vector<QString> installs;

    void listen()
    {
        manager.initAppLinksListen([this](const QString& url) { installs.push_back(url); });
    }
};

TEST_F(LinkManagerTest, InstallLinksCallBackWithTheDecodedUrlAndOthersAreOnlyLogged)
{
    listen();
    EXPECT_EQ(lines, std::vector<std::string> {"[APP] initAppLinksListen"});
    const QString first
        = QStringLiteral("quenzit://install-config?url=https%3A%2F%2Fa.example%2Fs%3Ft%3D1%26u%3D2");
    links.deliver(first);
    // The same link twice is two requests; repeats are not filtered.
    links.deliver(first);
    // An empty url still calls back, with an empty string, while the next link, with no url at
    // all, does not.
    links.deliver(QStringLiteral("quenzit://install-config?name=x&url="));
    links.deliver(QStringLiteral("quenzit://install-config?name=x"));
    links.deliver(QStringLiteral("quenzit://open-page?url=https%3A%2F%2Fb.example"));
    // The plus sign stays a plus; it is not read as a space.
    links.deliver(QStringLiteral("quenzit://install-config?url=https://c.example/a+b"));

    // Four calls from six links: the one without a url and the open-page one are missing.
    const std::vector<QString> expected {QStringLiteral("https://a.example/s?t=1&u=2"),
        QStringLiteral("https://a.example/s?t=1&u=2"), QString(), QStringLiteral("https://c.example/a+b")};
    EXPECT_EQ(installs, expected);
    // One line for the start of listening and one for each of the six links, so lines[5] belongs
    // to the fifth link.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "[APP] onAppLink: " + first.toStdString());
    EXPECT_EQ(lines[5], "[APP] onAppLink: quenzit://open-page?url=https%3A%2F%2Fb.example");
}

TEST_F(LinkManagerTest, ANewListenReplacesTheOldOneAndDestroyStopsIt)
{
    std::vector<QString> earlier;
    manager.initAppLinksListen([&earlier](const QString& url) { earlier.push_back(url); });
    // Listening again needs no destroy() in between; the later callback takes over alone.
    listen();
    links.deliver(QStringLiteral("quenzit://install-config?url=x"));
    EXPECT_TRUE(earlier.empty());
    EXPECT_EQ(installs, std::vector<QString> {QStringLiteral("x")});

    manager.destroy();
    EXPECT_FALSE(links.listening());
    links.deliver(QStringLiteral("quenzit://install-config?url=y"));
    EXPECT_EQ(installs.size(), 1u);
}

TEST(DeepLinkArguments, OnlyLinksOfTheAppsSchemeCount)
{
    // The scheme matches in any letter case and the link is kept as typed. The last argument
    // starts with the scheme but holds a line break, and is left out whole, not cut at the break.
    const QStringList arguments {QStringLiteral("quenzit.exe"), QStringLiteral("--minimized"),
        QStringLiteral("Quenzit://install-config?url=a"), QStringLiteral("https://example.com"),
        QStringLiteral("quenzit://install-config?url=b\nquenzit://x")};
    EXPECT_EQ(
        LocalDeepLinks::linksIn(arguments), QStringList {QStringLiteral("Quenzit://install-config?url=a")});
}

// Runs the event loop until the condition holds, for at most 10 s.
template <class F> bool spinUntil(F condition)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition() && elapsed.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so that a condition met by the last round of events still counts after the
    // time is up.
    return condition();
}

TEST(LocalDeepLinks, KeepsLinksUntilSomeoneListensAndDropsAnOversizedMessage)
{
    QTemporaryDir home;
    const QString name = home.filePath(QStringLiteral("link.sock"));
    // The holder's own start link waits in it until a handler is set.
    LocalDeepLinks holder(name, {QStringLiteral("quenzit://install-config?url=own")});
    ASSERT_TRUE(holder.serve()) << holder.errorString().toStdString();

    QLocalSocket flood;
    flood.connectToServer(name);
    ASSERT_TRUE(flood.waitForConnected(5000));
    // The first line alone passes the limit by 10 bytes. The link behind it is well formed, but
    // must be lost with the connection.
    flood.write(
        QByteArray(LocalDeepLinks::kMaxMessageBytes + 10, 'a') + "\nquenzit://install-config?url=hidden\n");
    flood.flush();
    ASSERT_TRUE(spinUntil([&] { return flood.state() == QLocalSocket::UnconnectedState; }))
        << "the holder hangs up on a message beyond the limit";

    int knocks = 0;
    holder.setKnockHandler([&knocks] { ++knocks; });
    LocalDeepLinks second(name, {QStringLiteral("quenzit://install-config?url=second")});
    ASSERT_TRUE(second.handOver());
    QCoreApplication::processEvents();
    // Exactly one knock, from second; the flood would have made it two.
    ASSERT_TRUE(spinUntil([&] { return knocks == 1; })) << "the oversized message is no start";

    std::vector<QString> heard;
    // Set only now, after both links have arrived, to show that they were kept.
    holder.setLinkHandler([&heard](const QString& link) { heard.push_back(link); });
    EXPECT_TRUE(heard.empty()) << "waiting links follow once the caller has returned";
    ASSERT_TRUE(spinUntil([&] { return heard.size() >= 2; }));
    // Kept links come in order of arrival, the holder's own first, and "hidden" is not among them.
    EXPECT_EQ(heard,
        (std::vector<QString> {QStringLiteral("quenzit://install-config?url=own"),
            QStringLiteral("quenzit://install-config?url=second")}));
}

// A later start without links still knocks, so the holder can bring its window back; a process
// that cannot reach a holder says so.
TEST(LocalDeepLinks, EveryLaterStartKnocksLinksOrNot)
{
    QTemporaryDir home;
    const QString name = home.filePath(QStringLiteral("link.sock"));
    LocalDeepLinks nobodyHome(name, {});
    // No one serves this name yet, so the short limit keeps the expected failure quick.
    EXPECT_FALSE(nobodyHome.handOver(std::chrono::milliseconds(500)));

    LocalDeepLinks holder(name, {});
    ASSERT_TRUE(holder.serve()) << holder.errorString().toStdString();
    std::vector<QString> heard;
    int knocks = 0;
    holder.setLinkHandler([&heard](const QString& link) { heard.push_back(link); });
    holder.setKnockHandler([&] {
        ++knocks;
        // The first start brings no link and the second brings one: at knock 1 heard holds 0
        // links, at knock 2 it holds 1.
        EXPECT_EQ(heard.size(), std::size_t(knocks - 1)) << "the links come first";
    });
    for (const QStringList& links :
        {QStringList {}, QStringList {QStringLiteral("quenzit://install-config?url=b")}}) {
        // Gone at the end of each round, before the events are spun below, so what it handed over
        // must outlive it.
        LocalDeepLinks later(name, links);
        ASSERT_TRUE(later.handOver());
    }
    ASSERT_TRUE(spinUntil([&] { return knocks == 2; })) << knocks;
    EXPECT_EQ(heard, std::vector<QString> {QStringLiteral("quenzit://install-config?url=b")});
}

} // namespace
} // namespace quenzit::test
