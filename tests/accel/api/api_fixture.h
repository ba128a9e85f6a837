#pragma once

#include "accel/api/api_client.h"
#include "accel/api/qt_api_transport.h"
#include "accel/api/user_api.h"
#include "accel/auth/auth_service.h"
#include "common/log/common_print.h"
#include "common/preferences/memory_preferences_store.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"

#include "await_task.h"
#include "config_test_support.h"
#include "fake_account_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenzit::test {

// A route answering with this status and body.
account::RouteScript failingRoute(int status, std::string body);

// The account client against the fake account service, on hand-driven time, with both logs and
// the debug output recorded.
class ApiFixture : public ::testing::Test {
protected:
    ApiFixture();
    // Lets held answers go, so no request outlives the test.
    void TearDown() override;

    // Runs a call to its end; the event loop turns meanwhile.
    template <typename T> T run(QCoro::Task<T>&& task) { return testkit::awaitTask(std::move(task)); }

    // A route answering with this status and JSON body.
    void scriptJson(const std::string& route, int status, const Json& body);
    void scriptText(const std::string& route, int status, std::string body, std::string contentType);

    // The last request the fake received.
    const account::LoggedRequest& lastRequest() const;
    // Every app-log and diagnostic line holding `text`.
    std::vector<std::string> linesWith(const std::string& text) const;
    bool anyLineHas(const std::string& text) const { return !linesWith(text).empty(); }

    account::FakeAccountService fake_;
    FakeClock clock_;
    FakeTimerSource timers_ {clock_};
    MemoryPreferencesStore store_;
    MarkingDataProtector protector_;
    std::vector<std::string> debugLines_;
    AuthService auth_ {store_, protector_, [this](std::string_view line) { debugLines_.emplace_back(line); }};
    QtApiTransport transport_ {nullptr, timers_};
    RecordingLines diagnostics_;
    std::vector<std::string> printed_;
    CommonPrint print_ {clock_, [this](std::string_view line) { printed_.emplace_back(line); }};
    std::string base_;
    ApiClient client_ {transport_, [this] { return base_; }, auth_, diagnostics_, print_, clock_};
    UserApi userApi_ {client_, auth_, print_};
};

} // namespace quenzit::test
