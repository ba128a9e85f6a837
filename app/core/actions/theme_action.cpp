/*
 * Queues writes of brightness and view size for after the frame, through closures that hold the
 * container by reference and do not use the action.
 */
#include "core/actions/theme_action.h"

#include "providers/layout_holders.h"
#include "providers/platform_holders.h"

namespace quenzit {

void ThemeAction::updateBrightness(std::function<Brightness()> platformBrightness)
{
    ProviderContainer& state = container();
    runAfterFrame(state, [&state, read = std::move(platformBrightness)] {
        // An empty reader leaves the holder unchanged.
        if (read)
            state.notifier(systemBrightnessProvider)->setState(read());
    });
}

void ThemeAction::updateViewSize(ViewSize size)
{
    ProviderContainer& state = container();
    runAfterFrame(state, [&state, size] { state.notifier(viewSizeProvider)->setState(size); });
}

} // namespace quenzit
