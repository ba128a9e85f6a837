#pragma once

#include "common/system/deep_links.h"
#include "common/system/single_instance_lock.h"
#include "core/startup/system_proxy_leftover.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace quenzit {

// Becoming the app's one instance: the lock, then either handing the command line's links to the
// running instance (refused) or serving links from later processes and clearing a system proxy
// an earlier run left behind (taken).
class InstanceStart {
public:
    InstanceStart(SingleInstanceLock& lock, LocalDeepLinks& links, SystemProxyLeftover& leftover);

    // The app's one instance. First use needs the application object: the command line's links
    // and the link server come from it.
    static InstanceStart& instance();

    // True when this process holds the lock; later calls answer true at once. When refused, the
    // links have been handed over and the caller ends the process with exit code 0.
    bool claim();
    // The leftover step started by the first successful claim; completes at once before that.
    QCoro::Task<> leftoverCleared();

private:
    SingleInstanceLock& lock_;
    LocalDeepLinks& links_;
    SystemProxyLeftover& leftover_;
    bool claimed_ = false;
    std::optional<QCoro::Task<>> clearing_;
};

} // namespace quenzit
