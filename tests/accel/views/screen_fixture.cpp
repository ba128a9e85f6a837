/*
 * Gives the account screens a signed-in client that talks to a local fake service, and callbacks
 * that record instead of acting. Answers arrive through the Qt event loop, so tests script a route
 * first, trigger the request and then wait with until().
 */
#include "screen_fixture.h"

namespace quenzit::test {

ScreenFixture::ScreenFixture()
{
    // Thrown because the ASSERT macros can't be used in a constructor.
    if (!fake_.listen())
        throw std::runtime_error("the fake account service cannot listen");
    // The client gets its address from a lambda that reads base_, so setting it after client_ was
    // built is early enough.
    base_ = fake_.baseUrl();
    auth_.saveAuth("Bearer screen-test", std::nullopt);
}

// Held answers are let go and every request sent is waited for: a request still on its way when
// the transport goes would leave its coroutine, and the screen's waiting on it, suspended for good.
void ScreenFixture::TearDown()
{
    // Cleared before the release: a request arriving in between would otherwise meet a hold script
    // and never be answered.
    fake_.clearScripts();
    fake_.release();
    EXPECT_TRUE(untilRequestsDone()) << counting_.running() << " account request(s) never came back";
}

AccountScreenServices ScreenFixture::services()
{
    AccountScreenServices services;
    services.api = &client_;
    services.userApi = &userApi_;
    services.timers = &timers_;
    services.launcher = &launcher_;
    services.clock = &clock_;
    services.changes = &changes_;
    services.toPage = [this](PageLabel label) { pages_.push_back(label); };
    services.startImport = [this] { ++imports_; };
    // Reads refreshResult_ when awaited, so a test can change the outcome after handing out the
    // services.
    services.forceRefreshSubscription = [this]() -> QCoro::Task<bool> { co_return refreshResult_; };
    services.updateStatus = [this](bool isStart) -> QCoro::Task<> {
        statusCalls_.push_back(isStart);
        co_return;
    };
    services.changeMode = [this](Mode mode) { modeCalls_.push_back(mode); };
    services.console = [this](std::string_view line) { console_.emplace_back(line); };
    return services;
}

void ScreenFixture::scriptJson(const std::string& route, int status, const Json& body)
{
    account::RouteScript script;
    script.status = status;
    script.body = body.dump();
    script.headers = {{"Content-Type", "application/json"}};
    fake_.script(route, std::move(script));
}

void ScreenFixture::holdRoute(const std::string& route)
{
    account::RouteScript script;
    // The answer waits until the test calls release() on the service.
    script.hold = true;
    fake_.script(route, std::move(script));
}

bool ScreenFixture::until(const std::function<bool()>& condition)
{
    return processEventsUntil(condition);
}

bool ScreenFixture::untilRequestsDone()
{
    return processEventsUntil([this] { return counting_.running() == 0; });
}

Json ScreenFixture::lastBody(const std::string& path) const
{
    const auto requests = fake_.requestsTo(path);
    if (requests.empty())
        return nullptr;
    return requests.back().jsonBody();
}

bool ScreenFixture::consoleHas(const std::string& text) const
{
    for (const auto& line : console_) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace quenzit::test
