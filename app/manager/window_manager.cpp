/*
 * Routes window events to the parts of the application that react to them: rendering pauses and
 * resumes, geometry goes into the window settings, and close and terminate go to handlers supplied
 * by the owner. Separately it watches the auto-launch setting and passes changes on through the
 * debouncer. Both listener registrations last from construction to destruction.
 */
#include "manager/window_manager.h"

#include "enum/runtime_enums.h"
#include "providers/settings_holders.h"

namespace quenzit {

WindowManager::WindowManager(Collaborators collaborators)
    : c_(std::move(collaborators))
{
    autoLaunch_ = c_.container.listen(
        select(appSettingProvider, [](const AppSettingProps& settings) { return settings.autoLaunch; }),
        [this](const bool* previous, const bool& next) {
            if (previous && *previous == next)
                return;
            // Captures the handler and the value rather than this manager, so a delayed call does
            // not depend on the manager still existing.
            c_.debouncer.call(FunctionTag::autoLaunch, [update = c_.updateAutoLaunch, next] {
                if (update)
                    update(next);
            });
        });
    c_.windowExt.addListener(this);
    c_.window.addListener(this);
}

WindowManager::~WindowManager()
{
    // Both sources hold a raw pointer to this object, so it must be removed from each before it
    // goes.
    c_.window.removeListener(this);
    c_.windowExt.removeListener(this);
    autoLaunch_.close();
}

void WindowManager::onWindowEvent(WindowEvent event)
{
    switch (event) {
    case WindowEvent::close:
        // The handlers are optional; without this one a close event has no effect here.
        if (c_.handleBackOrExit)
            c_.handleBackOrExit();
        break;
    case WindowEvent::focus:
        c_.log.app(LogLevel::info, "focus");
        c_.log.diagnostic(DiagnosticLogLevel::info, kDiagnosticModule, "window focus");
        c_.render.resume();
        break;
    case WindowEvent::minimize:
        if (c_.savePreferencesDebounce)
            c_.savePreferencesDebounce();
        c_.log.app(LogLevel::info, "minimize");
        c_.render.pause();
        break;
    case WindowEvent::restore:
        c_.log.app(LogLevel::info, "restore");
        c_.render.resume();
        break;
    case WindowEvent::resized: {
        const WindowGeometrySize size = c_.window.size();
        // Only the size is replaced in the current settings, so the stored position stays as it
        // was; a move does the reverse.
        c_.container.notifier(windowSettingProvider)->update([&size](WindowProps props) {
            props.width = size.width;
            props.height = size.height;
            return props;
        });
        break;
    }
    case WindowEvent::moved: {
        const ScreenPoint position = c_.window.position();
        c_.container.notifier(windowSettingProvider)->update([&position](WindowProps props) {
            // The vertical coordinate becomes the top edge and the horizontal one the left.
            props.top = position.y;
            props.left = position.x;
            return props;
        });
        break;
    }
    default:
        break;
    }
}

void WindowManager::onShouldTerminate()
{
    if (c_.handleExit)
        c_.handleExit();
}

} // namespace quenzit
