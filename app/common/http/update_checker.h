#pragma once

#include "common/http/update_check_result.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace quenzit {

// The update check as the account module offers it: the remote configuration fetched again and
// its version compared with the running one; nothing when it could not be decided.
class UpdateChecker {
public:
    virtual ~UpdateChecker() = default;
    virtual QCoro::Task<std::optional<UpdateCheckResult>> checkForUpdate() = 0;
};

} // namespace quenzit
