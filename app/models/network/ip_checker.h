#pragma once

#include "common/http/cancel_token.h"
#include "models/network/ip_info.h"
#include "models/record/result.h"

#include <QCoro/QCoroTask>

namespace quenzit {

// Finds the machine's public address and country.
class IpChecker {
public:
    virtual ~IpChecker() = default;
    // The first address found; success without data when no service answered usably; the error
    // "cancelled" when the token was cancelled before any answer decided.
    virtual QCoro::Task<Result<IpInfo>> checkIp(CancelToken token) = 0;
};

} // namespace quenzit
