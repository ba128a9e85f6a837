#pragma once

#include "kernel_test_support.h"

#include "common/files/app_path.h"
#include "core/kernel/core_controller.h"
#include "core/kernel/core_event_manager.h"
#include "core/kernel/core_service.h"
#include "core/kernel/ipc_bridge_library.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quenzit::test {

// The app's kernel channel on the real pipe-server library, talking to the real stand-in kernel.
// Time-outs run on hand-driven timers; pipe traffic is real.
class StandInKernel : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the pipe server under `pipeName` (a socket in the test folder when empty).
    void startService(std::string pipeName = {});
    // Starts the stand-in kernel with this control; every request it receives is logged.
    void startKernel(Json control = Json::object());
    void stopKernel();
    bool waitConnected()
    {
        return pump([&] { return service->isConnected(); });
    }

    // Processes events and due timers until `done` holds (10 s of real time at most).
    bool pump(const std::function<bool()>& done);

    template <typename T> T await(const std::shared_ptr<Outcome<T>>& outcome)
    {
        EXPECT_TRUE(pump([&] { return outcome->done; })) << "the task never finished";
        if (outcome->error)
            std::rethrow_exception(outcome->error);
        return *outcome->value;
    }

    // Requests the kernel received so far.
    std::vector<Json> requests() const;
    bool waitRequests(std::size_t count)
    {
        return pump([&] { return requests().size() >= count; });
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    FakeClock clock;
    FakeTimerSource timers {clock};
    LogCapture log;
    std::unique_ptr<IpcBridgeLibrary> bridge;
    std::unique_ptr<CoreEventManager> events;
    std::unique_ptr<CoreService> service;
    std::unique_ptr<AppPath> paths;
    ScriptedLifecycle lifecycle;
    std::unique_ptr<CoreController> controller;
    std::unique_ptr<QProcess> kernel;
    std::string pipeName;
    int nextTempId = 0;
};

} // namespace quenzit::test
