// The Qt Quick side of render pausing: a stopped window draws no frames however often it is asked
// to, and restarting draws a fresh one.
#include "views/quick_window_frames.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

int frames = 0;

bool waitForFrames(int atLeast, int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (frames < atLeast && elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return frames >= atLeast;
}

} // namespace

TEST(QuickWindowFrames, AStoppedWindowDrawsNothingUntilRestarted)
{
    QQuickWindow window;
    window.resize(64, 64);
    QObject::connect(&window, &QQuickWindow::frameSwapped, [] { ++frames; });
    window.show();
    ASSERT_TRUE(waitForFrames(1, 10000));

    quenzit::QuickWindowFrames control(&window);
    control.stopFrames();
    const int stoppedAt = frames;
    for (int i = 0; i < 5; ++i) {
        window.update();
        window.contentItem()->setOpacity(i % 2 ? 1.0 : 0.5); // a real change to draw
        waitForFrames(stoppedAt + 1, 50);
    }
    EXPECT_EQ(frames, stoppedAt);

    control.restartFrames();
    EXPECT_TRUE(waitForFrames(stoppedAt + 1, 10000));
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
