#pragma once

#include "core/actions/action_hooks.h"
#include "models/runtime/view_size.h"
#include "models/screens/system_ui_overlay_style.h"

#include <functional>

namespace quenzit {

// Writes what the platform reports about the view into its holders after the current frame (never
// during a build), in request order.
class ThemeAction : public ActionNotifier {
public:
    // systemBrightnessProvider from the platform's brightness as read after the frame.
    void updateBrightness(std::function<Brightness()> platformBrightness);
    void updateViewSize(ViewSize size);
};
inline const NotifierProvider<ThemeAction> themeActionProvider {"themeActionProvider", Lifetime::keepAlive};

} // namespace quenzit
