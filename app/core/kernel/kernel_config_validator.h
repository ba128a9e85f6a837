#pragma once

#include "models/profile/config_validator.h"

namespace quenzit {

class CoreController;

// The kernel's "validateConfig" as profile saving sees it. A kernel that does not answer gives a
// text saying so, which rejects the file like any other reason.
class KernelConfigValidator final : public ConfigValidator {
public:
    // None: the app's one controller, taken when first asked.
    explicit KernelConfigValidator(CoreController* controller = nullptr)
        : controller_(controller)
    { }

    QCoro::Task<std::optional<std::string>> validateConfig(QString path) override;

private:
    CoreController* controller_;
};

} // namespace quenzit
