#pragma once

#include "common/log/common_print.h"
#include "common/system/window_host.h"
#include "common/view/render.h"
#include "models/config/window_props.h"

#include <functional>
#include <optional>
#include <vector>

namespace quenzit {

// Where the window opens: centred on a display, moved to its stored corner, or left where the
// window system put it.
struct WindowPlacement {
    enum class Kind { centre, move, keep };
    Kind kind = Kind::keep;
    double left = 0;
    double top = 0;

    bool operator==(const WindowPlacement&) const = default;
};

// A stored position of (0, 0), or none, centres the window (at its start size) on the display
// under the pointer, else the primary one (the first display). Otherwise the stored corner is
// used when a display holds the stored top-left or the stored bottom-right corner (computed from
// the stored size, not the start size); when neither lies on a display the window stays put.
WindowPlacement windowPosition(
    const WindowProps& props, const std::vector<DisplayRect>& displays, std::optional<ScreenPoint> pointer);

// The main window's start-up and its show, hide and close.
class Window {
public:
    static constexpr double kMinimumWidth = 380;
    static constexpr double kMinimumHeight = 400;

    struct Collaborators {
        // Takes the single-instance lock (and what goes with holding it); false when refused.
        std::function<bool()> claimInstance;
        // Registers the URL scheme; raises on a registry failure.
        std::function<void()> registerScheme;
        std::function<void(int code)> exitProcess;
        Render& render;
        CommonPrint& print;
    };

    explicit Window(Collaborators collaborators);

    // The app's one instance: the instance start, the URL scheme, the process-wide render.
    static Window& instance();

    // The lock first: when refused, the process ends with exit code 0 (false is answered only
    // where ending the process returns, in tests). Then the URL scheme, whose failure raises.
    // The window itself is prepared as soon as the view side attaches it (at once when it
    // already has): start size, minimum size, no system title bar, maximisable, the placement,
    // and then closing refused. It is not shown here.
    bool init(const WindowProps& props);
    // The view side hands over the toolkit's window once it exists; nullptr detaches it.
    void attach(WindowHost* host);

    // Rendering resumed, shown, focused (and back on the taskbar).
    void show();
    // Rendering paused (5 s later unless resumed), hidden (and off the taskbar).
    void hide();
    void close();
    bool isVisible();

private:
    void prepare(WindowHost& host, const WindowProps& props);

    Collaborators c_;
    WindowHost* host_ = nullptr;
    std::optional<WindowProps> pending_;
};

} // namespace quenzit
