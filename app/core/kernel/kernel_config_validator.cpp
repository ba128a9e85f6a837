/*
 * Passes the path to the controller given at construction, or to the shared instance when there is
 * none, and returns its answer.
 */
#include "core/kernel/kernel_config_validator.h"

#include "core/kernel/core_controller.h"

namespace quenzit {

QCoro::Task<std::optional<std::string>> KernelConfigValidator::validateConfig(QString path)
{
    CoreController& controller = controller_ ? *controller_ : CoreController::instance();
    auto asking = controller.validateConfig(std::move(path));
    co_return std::optional<std::string>(co_await std::move(asking));
}

} // namespace quenzit
