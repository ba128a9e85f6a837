#pragma once

#include "common/view/render.h"
#include "core/shell/shell_log.h"
#include "enum/enum_table.h"
#include "manager/pause_reaction.h"
#include "models/screens/system_ui_overlay_style.h"
#include "state/provider_container.h"

#include <functional>
#include <memory>
#include <string>

namespace quenzit {

// The application's lifecycle states; "hidden" and "paused" follow a minimised or hidden window.
QUENZIT_ENUM(AppLifecycleState, resumed, inactive, hidden, paused, detached);

// "AppLifecycleState.resumed" and so on.
std::string appLifecycleText(AppLifecycleState state);

// The application root's lifecycle manager. While it lives it hosts four standing reactions to
// state, each on changes only: an IP check when start-up has finished and the network card is
// shown, the debounced settings save on every change of the settings (which also keeps the
// settings holders alive), the debounced proxy-group refresh, and the on-demand pause. It hears
// the platform's lifecycle and brightness changes from the view side.
class AppStateManager {
public:
    static constexpr std::string_view kDiagnosticModule = "AppLifecycle";

    struct Collaborators {
        ProviderContainer& container;
        Render& render;
        // Permissions.check.
        std::function<void()> checkPermissions;
        // StoreAction.savePreferencesDebounce.
        std::function<void()> savePreferencesDebounce;
        // The platform's brightness now.
        std::function<Brightness()> platformBrightness;
        // Builds the on-demand pause reaction over the changes of the pause flag; none builds none.
        std::function<std::unique_ptr<PauseReaction>(Stream<bool> suspendChanges)> pauseReaction;
        ShellLog log;
    };

    explicit AppStateManager(Collaborators collaborators);
    ~AppStateManager();
    AppStateManager(const AppStateManager&) = delete;
    AppStateManager& operator=(const AppStateManager&) = delete;

    // Both logs get the state's text; returning to the foreground also checks permissions,
    // resumes rendering at once and, after the frame, asks for an IP check.
    void didChangeAppLifecycleState(AppLifecycleState state);
    void didChangePlatformBrightness();
    // A pointer over the content.
    void pointerHover();

    AppLifecycleState state() const { return state_; }
    bool isResumed() const { return state_ == AppLifecycleState::resumed; }

private:
    Collaborators c_;
    AppLifecycleState state_ = AppLifecycleState::resumed;
    Subscription checkIp_;
    Subscription config_;
    Subscription needUpdateGroups_;
    std::unique_ptr<PauseReaction> pause_;
};

} // namespace quenzit
