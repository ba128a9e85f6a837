#pragma once

#include "core/service/windows.h"
#include "core/shell/window.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>

namespace quenzit {

// Administrator rights for the kernel, the operating system's version, and leaving the app or
// going back to the tray. `windows` is none where there is no Windows; every test then answers
// false. Without a window, exit and back only do what needs none.
class System {
public:
    struct Shell {
        Window* window = nullptr;
        std::function<void(int code)> exitProcess;
        std::function<std::int64_t()> osVersion;
    };

    explicit System(Windows* windows);
    System(Windows* windows, Shell shell);

    // The app's one instance, on Windows::instance().
    static System& instance();

    // The app is elevated, or the helper service runs and answers.
    QCoro::Task<bool> checkIsAdmin();
    QCoro::Task<AuthorizeCode> authorizeCore();

    // The operating system's major version.
    std::int64_t version() const;
    // Closes the window, then ends the process with exit code 0.
    void exit();
    // Hides the window (rendering paused, off the taskbar).
    void back();

private:
    Windows* windows_;
    Shell shell_;
};

} // namespace quenzit
