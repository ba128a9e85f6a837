#pragma once

#include "common/files/app_path.h"
#include "common/http/helper_service_client.h"
#include "common/time/timer_source.h"
#include "core/kernel/core_log.h"
#include "core/service/service_query.h"
#include "core/service/windows_shell.h"
#include "enum/runtime_enums.h"

#include <QCoro/QCoroTask>

#include <chrono>

namespace quenzit {

// The Windows helpers of kernel control: the elevation test, the helper service's state, its
// installation and elevated launches.
class Windows {
public:
    static constexpr std::chrono::milliseconds kInstallSettle {300};
    static constexpr std::chrono::milliseconds kCheckInterval {1000};
    static constexpr int kChecks = 5;

    struct Collaborators {
        WindowsShell& shell;
        ServiceQuery& serviceQuery;
        HelperServiceClient& helper;
        TimerSource& timers;
        const AppPath& paths;
        CoreLogSink log;
    };

    explicit Windows(Collaborators collaborators);

    // The app's one instance on Windows, on shell32 and "sc"; none elsewhere.
    static Windows* instance();

    bool isElevated();
    // none: the query failed; running: "RUNNING" and the service answers its health check;
    // presence otherwise. Throws ServiceQueryError when the query cannot be run at all.
    QCoro::Task<WindowsHelperServiceStatus> checkService();
    // Installs (or re-installs) and starts the service through one elevated command line; true
    // when the launch was accepted and the service then runs and answers.
    QCoro::Task<bool> registerService();
    // Launches through the elevation prompt; true when the launch was accepted.
    bool runas(const QString& program, const QString& parameters);

private:
    WindowsShell& shell_;
    ServiceQuery& serviceQuery_;
    HelperServiceClient& helper_;
    TimerSource& timers_;
    const AppPath& paths_;
    CoreLogSink log_;
};

} // namespace quenzit
