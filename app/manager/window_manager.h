#pragma once

#include "common/system/window_service.h"
#include "common/time/debouncer.h"
#include "common/view/render.h"
#include "core/shell/shell_log.h"
#include "core/shell/window_ext_manager.h"
#include "state/provider_container.h"

#include <functional>

namespace quenzit {

// The application root's window manager: applies the launch-at-login setting 600 ms after it
// changes, and reacts to the window's events and to the window-extras plug-in. A close request
// only asks the app (which hides or exits), minimising pauses rendering and schedules a settings
// save, and the end of a move or a resize lands in the window settings. Lives while mounted.
class WindowManager final : public WindowEventListener, public WindowExtListener {
public:
    static constexpr std::string_view kDiagnosticModule = "AppLifecycle";

    struct Collaborators {
        ProviderContainer& container;
        WindowService& window;
        WindowExtManager& windowExt;
        Debouncer& debouncer;
        Render& render;
        // AutoLaunch::updateStatus.
        std::function<void(bool wanted)> updateAutoLaunch;
        // SystemAction.handleBackOrExit and handleExit.
        std::function<void()> handleBackOrExit;
        std::function<void()> handleExit;
        // StoreAction.savePreferencesDebounce.
        std::function<void()> savePreferencesDebounce;
        ShellLog log;
    };

    explicit WindowManager(Collaborators collaborators);
    ~WindowManager() override;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    void onWindowEvent(WindowEvent event) override;
    void onShouldTerminate() override;

private:
    Collaborators c_;
    Subscription autoLaunch_;
};

} // namespace quenzit
