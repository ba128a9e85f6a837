/*
 * Switches the window's pinned and maximised states and keeps a flag for each, read back from the
 * window after every switch.
 */
#include "manager/window_header_state.h"

namespace quenzit {

WindowHeaderState::WindowHeaderState(
    WindowService& window, std::function<void(bool round)> setCornerPreference)
    : window_(window)
    , setCornerPreference_(std::move(setCornerPreference))
{ }

void WindowHeaderState::initNotifier()
{
    maximized_ = window_.isMaximized();
    pinned_ = window_.isAlwaysOnTop();
}

void WindowHeaderState::updatePin()
{
    window_.setAlwaysOnTop(!window_.isAlwaysOnTop());
    pinned_ = window_.isAlwaysOnTop();
}

void WindowHeaderState::updateMaximized()
{
    // Taken before the switch, so one value decides both: true means the window is being restored
    // and gets round corners.
    const bool round = window_.isMaximized();
    if (round)
        window_.unmaximize();
    else
        window_.maximize();
    if (setCornerPreference_)
        setCornerPreference_(round);
    maximized_ = window_.isMaximized();
}

} // namespace quenzit
