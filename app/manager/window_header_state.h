#pragma once

#include "common/system/window_service.h"

#include <functional>

namespace quenzit {

// The title bar's two flags and its window operations. The flags change only through the title
// bar: a window maximised or restored by other means keeps its icon until the next press.
class WindowHeaderState {
public:
    // `setCornerPreference` sends the corner request (WindowExtManager); it is not waited for.
    WindowHeaderState(WindowService& window, std::function<void(bool round)> setCornerPreference);

    bool isMaximized() const { return maximized_; }
    bool isPinned() const { return pinned_; }

    // Reads both flags from the window.
    void initNotifier();
    // Always-on-top set to the opposite of what the window reports, then read back.
    void updatePin();
    // A maximised window is restored with rounded corners, another maximised with square ones;
    // then the flag is read back.
    void updateMaximized();
    void minimize() { window_.minimize(); }
    void startDragging() { window_.startDragging(); }

private:
    WindowService& window_;
    std::function<void(bool)> setCornerPreference_;
    bool maximized_ = false;
    bool pinned_ = false;
};

} // namespace quenzit
