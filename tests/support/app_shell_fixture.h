#pragma once

// The action controllers' fixture with a recording desktop shell over a recording tray.
#include "action_fixture.h"
#include "core/actions/system_action.h"

#include "common/system/method_call.h"
#include "core/shell/desktop_shell.h"
#include "core/shell/tray.h"

#include <algorithm>
#include <stdexcept>

namespace quenzit::test {

class RecordingShell final : public DesktopShell {
public:
    std::vector<std::string> calls;
    bool visible = true;
    bool saveAnswer = true;
    std::string address = "192.168.1.20";
    // Held "StopProxy" answers: the request never completes until the test says.
    std::optional<Completer<std::optional<bool>>> heldStop;
    bool closeFails = false;
    // The plug-in answers "StopProxy" with an error.
    bool stopFails = false;
    Tray* tray = nullptr;

    bool saveConfig(const Config&) override
    {
        calls.push_back("save");
        return saveAnswer;
    }
    void back() override
    {
        calls.push_back("back");
        visible = false;
    }
    void exit() override { calls.push_back("exit"); }
    QCoro::Task<std::optional<bool>> stopProxy() override
    {
        calls.push_back("stopProxy");
        if (stopFails)
            throw PlatformException("ERROR", "no proxy settings to restore");
        if (heldStop)
            co_return co_await heldStop->future();
        co_return std::optional<bool>(true);
    }
    void updateTray(const TrayState& state) override
    {
        calls.push_back("updateTray");
        if (tray)
            tray->update(state);
    }
    QCoro::Task<> destroyTray() override
    {
        calls.push_back("destroyTray");
        if (tray)
            tray->destroy();
        co_return;
    }
    void showWindow() override
    {
        calls.push_back("show");
        visible = true;
    }
    void hideWindow() override
    {
        calls.push_back("hide");
        visible = false;
    }
    QCoro::Task<> closeWindow() override
    {
        calls.push_back("close");
        if (closeFails)
            throw std::runtime_error("window gone");
        visible = false;
        co_return;
    }
    bool isWindowVisible() override { return visible; }
    std::string localIpAddress() override { return address; }

    std::size_t count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
};

class ShellFixture : public ActionFixture {
protected:
    // The container keeps pointers to the shell (and the tests' tray and service), which are
    // members of this class and its tests and so die before the base's container would.
    void TearDown() override
    {
        globalState.reset();
        ActionFixture::TearDown();
    }
    void createShellContainer()
    {
        createContainer();
        state().notifier(desktopShellProvider)->setState(&shell);
    }
    std::shared_ptr<SystemAction> system() { return state().notifier(systemActionProvider); }

    RecordingShell shell;
};

} // namespace quenzit::test
