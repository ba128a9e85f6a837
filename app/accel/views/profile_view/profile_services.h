#pragma once

#include "common/http/update_check_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>

namespace quenzit {

class AccelController;
class AuthService;

// What the user centre reaches beyond the account screens' services: the remote configuration's
// support entries, the update check, the sign-out steps and the global notice. QML pages take the
// installed ones; tests hand in their own.
struct ProfileScreenServices {
    // The sign-out wipe, the guarded update check and its dialogs.
    AccelController* controller = nullptr;
    // The stored login that sign-out removes.
    AuthService* auth = nullptr;
    // The client's update check (it may throw; the guarded run reports that).
    std::function<QCoro::Task<std::optional<UpdateCheckResult>>()> checkForUpdate;
    std::function<std::string()> version;
    std::function<bool()> hasCustomerService;
    std::function<std::optional<std::string>()> customerServiceUrl;
    std::function<std::string()> website;
    // The short status message over the current page.
    std::function<void(const QString&)> notice;

    static ProfileScreenServices installed();
};

} // namespace quenzit
