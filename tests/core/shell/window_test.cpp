// The main window's start-up placement, its show, hide and close, and the system actions on it.
#include "common/system/user_registry.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "core/shell/permissions.h"
#include "core/shell/system.h"
#include "core/shell/window.h"

#include "await_task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenzit::test {
namespace {

using testkit::awaitTask;

// Records what the window services ask of the window.
class RecordingHost final : public WindowHost {
public:
    std::vector<std::string> calls;
    std::vector<DisplayRect> screens {{0, 0, 1920, 1080}};
    // Empty means that the pointer's position is not known. Centring then falls back to the first
    // display.
    std::optional<ScreenPoint> mouse;
    bool visible = false;

    void resize(double w, double h) override { record("resize", w, h); }
    void setMinimumSize(double w, double h) override { record("minimum", w, h); }
    void setFrameless(bool on) override { calls.push_back(on ? "frameless" : "framed"); }
    void setMaximizable(bool on) override { calls.push_back(on ? "maximizable" : "fixed"); }
    void move(double x, double y) override { record("move", x, y); }
    void setPreventClose(bool on) override { calls.push_back(on ? "prevent close" : "allow close"); }
    std::vector<DisplayRect> displays() const override { return screens; }
    std::optional<ScreenPoint> pointer() const override { return mouse; }
    void show() override
    {
        visible = true;
        calls.push_back("show");
    }
    void focus() override { calls.push_back("focus"); }
    void hide() override
    {
        visible = false;
        calls.push_back("hide");
    }
    void close() override
    {
        visible = false;
        calls.push_back("close");
    }
    bool isVisible() const override { return visible; }

private:
    // Writes both numbers as whole ones, for example "move 448x156", and cuts off any fraction.
    // Exact positions are therefore compared in the WindowPosition test, not through these
    // strings.
    void record(const char* what, double a, double b)
    {
        calls.push_back(std::string(what) + " " + std::to_string(int(a)) + "x" + std::to_string(int(b)));
    }
};

// Sets just the four values that placement depends on and leaves the rest of WindowProps at its
// defaults. An empty left or top means that no position was stored.
WindowProps props(double width, double height, std::optional<double> left, std::optional<double> top)
{
    WindowProps window;
    window.width = width;
    window.height = height;
    window.left = left;
    window.top = top;
    return window;
}

TEST(WindowPosition, FollowsTheStoredCornerOnlyWhileADisplayHoldsIt)
{
    // The second display adjoins the first on the right and covers x from 1920 up to 3200 and y
    // from 40 up to 1064. The cases below are chosen around these edges.
    const std::vector<DisplayRect> displays {{0, 0, 1920, 1080}, {1920, 40, 1280, 1024}};
    using Kind = WindowPlacement::Kind;
    struct Case {
        const char* what;
        WindowProps props;
        std::optional<ScreenPoint> pointer;
        // A default placement, written {} in the table, means that the window is left where it is.
        WindowPlacement expected;
    };
    // The first case centres at 1920 + 240 = 2160 and 40 + 212 = 252. One corner on a display is
    // enough to keep a stored position: -300, -100 with 800 by 600 ends at 500, 500 on the
    // primary. The 400 by 20 window at 2000, 10 ends at y 30, still above 40, so neither corner
    // counts. At x 3200 the corner is already outside, since right edges are exclusive.
    const Case cases[] = {
        {"stored (0, 0) centres on the pointer's display", props(800, 600, 0, 0), ScreenPoint {2000, 500},
            {Kind::centre, 1920 + (1280 - 800) / 2.0, 40 + (1024 - 600) / 2.0}},
        {"no stored position is (0, 0)", props(800, 600, std::nullopt, std::nullopt), ScreenPoint {10, 10},
            {Kind::centre, (1920 - 800) / 2.0, (1080 - 600) / 2.0}},
        {"a pointer off every display centres on the primary", props(800, 600, 0, 0), ScreenPoint {-50, -50},
            {Kind::centre, 560, 240}},
        {"no stored size centres at 1024 by 768", props(0, 0, 0, 0), std::nullopt,
            {Kind::centre, (1920 - 1024) / 2.0, (1080 - 768) / 2.0}},
        {"top-left on a display", props(800, 600, 100, 200), std::nullopt, {Kind::move, 100, 200}},
        {"top-left off every display, bottom-right on one", props(800, 600, -300, -100), std::nullopt,
            {Kind::move, -300, -100}},
        {"the second display's visible area starts at 40", props(400, 20, 2000, 10), std::nullopt, {}},
        {"both corners off every display stay put", props(800, 600, 5000, 5000), std::nullopt, {}},
        {"a corner on a right edge lies outside that display", props(10, 10, 3200, 500), std::nullopt, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowPosition(c.props, displays, c.pointer), c.expected) << c.what;
}

// Rendering, throttling and printing are the real classes, run on a fake clock, so a delay passes
// only when a test advances the timers. The members are declared in the order they depend on each
// other, with the window last because it uses the ones above.
class WindowTest : public ::testing::Test {
protected:
    FakeClock clock;
    FakeTimerSource timers {clock};
    Throttler throttler {timers};
    std::vector<std::string> lines;
    CommonPrint print {clock, [this](std::string_view line) { lines.emplace_back(line); }};
    Render renderer {throttler, print};
    // What the window is told when it asks for the single-instance lock. It is read at the moment
    // of asking, so a test may change it up to the call of init().
    bool claimed = true;
    int schemes = 0;
    std::vector<int> exits;
    RecordingHost host;
    Window window {{[this] { return claimed; }, [this] { ++schemes; },
        [this](int code) { exits.push_back(code); }, renderer, print}};
};

// A refused lock must leave no trace: no scheme registration during init(), and no call on the
// host even when one is attached afterwards.
TEST_F(WindowTest, ARefusedLockEndsTheProcessWithZeroBeforeAnythingElse)
{
    claimed = false;
    EXPECT_FALSE(window.init(props(900, 700, 10, 10)));
    EXPECT_EQ(exits, std::vector<int> {0});
    EXPECT_EQ(schemes, 0);
    window.attach(&host);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(WindowTest, PreparesTheWindowOnceItIsAttachedAndRefusesClosingLast)
{
    // init() runs while there is no host yet. It has to remember the placement and leave applying
    // it to attach(), which is why the host's list is still empty after it.
    EXPECT_TRUE(window.init(props(0, 0, std::nullopt, std::nullopt)));
    EXPECT_EQ(schemes, 1);
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(host.calls.empty());

    window.attach(&host);
    // With no stored size the window gets 1024 by 768, centred on the single 1920 by 1080 display:
    // 896 / 2 = 448 and 312 / 2 = 156. The order is part of the check, with the minimum set before
    // the size.
    const std::vector<std::string> expected {
        "minimum 380x400", "resize 1024x768", "frameless", "maximizable", "move 448x156", "prevent close"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_FALSE(host.visible) << "start-up shows the window later, or keeps it hidden";
}

TEST_F(WindowTest, ARegistryFailureFailsStartUp)
{
    // A window of its own is needed here, because the callbacks are fixed at construction and the
    // fixture's scheme callback does not throw.
    Window failing {
        {[] { return true; }, [] { throw RegistryError("denied"); }, [](int) {}, renderer, print}};
    EXPECT_THROW(failing.init({}), RegistryError);
}

TEST_F(WindowTest, ShowHideAndCloseSteerRenderingAndTheWindow)
{
    // Attached without init(), so no placement is pending and the list compared at the end holds
    // nothing but the calls made by hide, show and close.
    window.attach(&host);
    window.hide();
    EXPECT_FALSE(renderer.isPaused());
    // Pausing is delayed, so right after hiding the renderer still runs. Showing has no such delay
    // and ends the pause at once.
    timers.advance(Render::kPauseDelay);
    EXPECT_TRUE(renderer.isPaused()) << "hiding pauses rendering 5 s later";
    EXPECT_FALSE(window.isVisible());

    window.show();
    EXPECT_FALSE(renderer.isPaused());
    EXPECT_TRUE(window.isVisible());
    window.close();
    EXPECT_EQ(host.calls, (std::vector<std::string> {"hide", "show", "focus", "close"}));
    // Searched for instead of compared by position, since other lines may be printed in between.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[APP] window visible check: false"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[APP] window visible check: true"), lines.end());
}

TEST_F(WindowTest, SystemExitClosesThenEndsWithZeroAndBackOnlyHides)
{
    window.attach(&host);
    // Set directly, because going through show() would add calls of its own to the list.
    host.visible = true;
    std::vector<std::string> order;
    System system(nullptr,
        {&window, [&](int code) { order.push_back("exit " + std::to_string(code)); },
            [] { return std::int64_t {10}; }});
    EXPECT_EQ(system.version(), 10);
    system.back();
    EXPECT_EQ(host.calls.back(), "hide");
    // Going back hides the window and must leave the process running, so the exit callback has not
    // been used yet.
    EXPECT_TRUE(order.empty());

    system.exit();
    EXPECT_EQ(host.calls.back(), "close");
    EXPECT_EQ(order, std::vector<std::string> {"exit 0"});
}

TEST(Permissions, StoresTheAnswerAndAlwaysEndsLoading)
{
    std::vector<std::string> seen;
    // The first callback is left empty, so there is nothing to ask and the answer is false,
    // recorded as "enabled". It is stored before loading ends, and the start of loading is not
    // reported from here, since "loading" does not appear in the list.
    Permissions permissions({{}, [&](bool value) { seen.push_back(value ? "disabled" : "enabled"); },
        [&](bool loading) { seen.push_back(loading ? "loading" : "loaded"); }});
    awaitTask(permissions.checkBatteryOptimizationDisable());
    EXPECT_EQ(seen, (std::vector<std::string> {"enabled", "loaded"}))
        << "Windows answers false without asking";

    seen.clear();
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. Without
    // it the exception would leave the call directly instead of travelling through the task.
    Permissions failing({[]() -> QCoro::Task<bool> {
                             throw std::runtime_error("no answer");
                             co_return false;
                         },
        [&](bool) { seen.push_back("stored"); }, [&](bool) { seen.push_back("loaded"); }});
    EXPECT_THROW(awaitTask(failing.checkBatteryOptimizationDisable()), std::runtime_error);
    // A failed question stores nothing, so the earlier value stands, yet loading is still ended
    // before the exception goes on to the caller.
    EXPECT_EQ(seen, std::vector<std::string> {"loaded"});
}

} // namespace
} // namespace quenzit::test
