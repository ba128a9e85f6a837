#pragma once

#include "common/diagnostics/diagnostic_facts.h"

#include <functional>

namespace quenzit {

// The running system's facts, read through Qt. The account facts come from the account module
// once it attaches its reader; until then they read as not loaded and not logged in.
class SystemDiagnosticFacts final : public DiagnosticFacts {
public:
    using AccountReader = std::function<DiagnosticAccountInfo()>;

    explicit SystemDiagnosticFacts(QString packageName, AccountReader account = {});

    // The facts of the running app, named by the build's application id.
    static SystemDiagnosticFacts& instance();

    void setAccountReader(AccountReader account) { account_ = std::move(account); }

    DiagnosticPackageInfo package() const override;
    DiagnosticPlatformInfo platform() const override;
    DiagnosticDeviceInfo device() const override;
    DiagnosticNetworkInfo network() const override;
    DiagnosticRuntimeInfo runtime() const override;
    DiagnosticAccountInfo account() const override;

private:
    QString packageName_;
    AccountReader account_;
};

} // namespace quenzit
