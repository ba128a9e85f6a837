#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace quenzit {

// The app's three requests to the privileged helper service. Each yields false for every failure
// (refused, timed out, an error status, an unexpected reply) and never throws.
class HelperServiceClient {
public:
    virtual ~HelperServiceClient() = default;

    // The service answers "/ping" with exactly the expected kernel digest.
    virtual QCoro::Task<bool> pingHelper() = 0;
    // The service started the kernel with `arg` as its only argument (an empty reply).
    virtual QCoro::Task<bool> startCoreByHelper(QString arg) = 0;
    // The service stopped the kernel it started, if any (an empty reply).
    virtual QCoro::Task<bool> stopCoreByHelper() = 0;
};

} // namespace quenzit
