#pragma once

#include <functional>

namespace quenzit {

// The exit path and the debounced settings save as the window and lifecycle managers reach them:
// SystemAction's handleBackOrExit and handleExit, StoreAction's savePreferencesDebounce, and the
// permission check. Start-up fills them from the controllers; one left unset does nothing.
struct ShellActions {
    std::function<void()> handleBackOrExit;
    std::function<void()> handleExit;
    std::function<void()> savePreferencesDebounce;
    std::function<void()> checkPermissions;
};

// The process's one.
ShellActions& shellActions();

} // namespace quenzit
