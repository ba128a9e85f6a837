// The toolkit's window behind the window services: the prepared start, and closing refused while
// the window manager decides.
#include "views/quick_window_host.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

TEST(QuickWindowHost, AppliesTheStartGeometryAndFlags)
{
    QQuickWindow window;
    quenzit::QuickWindowHost host(&window);
    host.setMinimumSize(380, 400);
    host.resize(1024, 768);
    host.setFrameless(true);
    host.setMaximizable(true);
    host.move(30, 40);
    EXPECT_EQ(window.minimumSize(), QSize(380, 400));
    EXPECT_EQ(window.size(), QSize(1024, 768));
    EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window.position(), QPoint(30, 40));

    // The two expectations read different rectangles of the primary screen: the left edge comes
    // from the available area, the width from the whole screen.
    const auto displays = host.displays();
    ASSERT_FALSE(displays.empty());
    const QScreen* primary = QGuiApplication::primaryScreen();
    EXPECT_EQ(displays.front().left, primary->availableGeometry().left());
    EXPECT_EQ(displays.front().width, primary->geometry().width());
}

TEST(QuickWindowHost, RefusesTheUsersCloseWhileToldButClosesOnItsOwnRequest)
{
    QQuickWindow window;
    quenzit::QuickWindowHost host(&window);
    int requests = 0;
    QObject::connect(&host, &quenzit::QuickWindowHost::closeRequested, [&requests] { ++requests; });
    host.show();
    ASSERT_TRUE(host.isVisible());

    host.setPreventClose(true);
    // A QCloseEvent starts out accepted and sendEvent returns only once it is handled, so a
    // refusal shows here at once, with no event loop run.
    QCloseEvent userClose;
    QCoreApplication::sendEvent(&window, &userClose);
    EXPECT_FALSE(userClose.isAccepted());
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(host.isVisible());

    // Prevention is still on: the host's own close goes through regardless and emits no
    // closeRequested, so the count stays at 1.
    host.close();
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(requests, 1);

    host.show();
    // With prevention off, a close of the window itself goes through, again without a request.
    host.setPreventClose(false);
    window.close();
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(requests, 1);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QGuiApplication is built, which picks its platform plugin then; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
