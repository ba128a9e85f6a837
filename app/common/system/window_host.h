#pragma once

#include <optional>
#include <vector>

namespace quenzit {

// A display as the window placement sees it: its visible area's top-left corner and its full
// size. A point lies inside when left <= x < left + width and top <= y < top + height.
struct DisplayRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    bool contains(double x, double y) const
    {
        return left <= x && x < left + width && top <= y && y < top + height;
    }
    bool operator==(const DisplayRect&) const = default;
};

struct ScreenPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The platform's main window, as the window services drive it. The toolkit's window implements it
// on the view side; tests use a recording one.
class WindowHost {
public:
    virtual ~WindowHost() = default;

    virtual void resize(double width, double height) = 0;
    virtual void setMinimumSize(double width, double height) = 0;
    // No system title bar: the app draws its own.
    virtual void setFrameless(bool frameless) = 0;
    virtual void setMaximizable(bool maximizable) = 0;
    virtual void move(double left, double top) = 0;
    // While on, a close request from the user does not close the window; the window manager
    // hears of it instead. close() below still closes.
    virtual void setPreventClose(bool prevent) = 0;

    // Every display, the primary one first.
    virtual std::vector<DisplayRect> displays() const = 0;
    // The mouse pointer; none when the platform cannot tell.
    virtual std::optional<ScreenPoint> pointer() const = 0;

    // A hidden window has no taskbar entry; showing it brings the entry back.
    virtual void show() = 0;
    virtual void focus() = 0;
    virtual void hide() = 0;
    virtual void close() = 0;
    virtual bool isVisible() const = 0;
};

} // namespace quenzit
