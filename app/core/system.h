#pragma once

#include "core/windows.h"

#include <QCoro/QCoroTask>

namespace quenzit {

// Administrator rights for the kernel. `windows` is none where there is no Windows; every test
// then answers false.
class System {
public:
    explicit System(Windows* windows)
        : windows_(windows)
    { }

    // The app's one instance, on Windows::instance().
    static System& instance();

    // The app is elevated, or the helper service runs and answers.
    QCoro::Task<bool> checkIsAdmin();
    QCoro::Task<AuthorizeCode> authorizeCore();

private:
    Windows* windows_;
};

} // namespace quenzit
