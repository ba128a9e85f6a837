#pragma once

#include "accel/api/api_client.h"
#include "accel/api/qt_api_transport.h"
#include "accel/api/user_api.h"
#include "accel/auth/auth_service.h"
#include "accel/views/common/account_changes.h"
#include "accel/views/common/account_services.h"
#include "common/log/common_print.h"
#include "common/preferences/memory_preferences_store.h"
#include "common/system/url_launcher.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"

#include "await_task.h"
#include "config_test_support.h"
#include "fake_account_service.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quenzit::test {

// An account screen's world: the fake account service behind a signed-in client, hand-driven
// time, a recording browser, and every page switch, import, message and console line recorded.
class ScreenFixture : public ::testing::Test {
protected:
    ScreenFixture();
    void TearDown() override;

    AccountScreenServices services();

    void scriptJson(const std::string& route, int status, const Json& body);
    void holdRoute(const std::string& route);
    // Runs the event loop until the condition holds (bounded); false when it never did.
    bool until(const std::function<bool()>& condition);
    // Runs the event loop until every account request the client sent has its answer (bounded):
    // what a screen does with a late answer happens before the test looks. False when one never
    // came back.
    bool untilRequestsDone();
    std::size_t requestsTo(const std::string& path) const { return fake_.requestsTo(path).size(); }
    // The parsed body of the last request to the path (JSON or form), null when none.
    Json lastBody(const std::string& path) const;
    bool consoleHas(const std::string& text) const;

    account::FakeAccountService fake_;
    FakeClock clock_;
    FakeTimerSource timers_ {clock_};
    MemoryPreferencesStore store_;
    MarkingDataProtector protector_;
    AuthService auth_ {store_, protector_, [](std::string_view) {}};
    QtApiTransport transport_ {nullptr, timers_};
    CountingApiTransport counting_ {transport_};
    RecordingLines diagnostics_;
    CommonPrint print_ {clock_, [](std::string_view) {}};
    std::string base_;
    ApiClient client_ {counting_, [this] { return base_; }, auth_, diagnostics_, print_, clock_};
    UserApi userApi_ {client_, auth_, print_};
    RecordingUrlLauncher launcher_;
    AccountChanges changes_;

    std::vector<PageLabel> pages_;
    int imports_ = 0;
    std::vector<std::string> console_;
    std::vector<bool> statusCalls_;
    std::vector<Mode> modeCalls_;
    bool refreshResult_ = true;
};

} // namespace quenzit::test
