/*
 * Supplies the external controller's secret as a provider, and holds what a settings row needs to
 * show or copy it. The provider turns a missing source or a failure into an empty value, and
 * ExternalControllerAccess treats an empty value as nothing to show or copy.
 */
#include "core/settings/external_controller_access.h"

#include "common/system/clipboard_writer.h"
#include "core/actions/action_hooks.h"
#include "core/config/controller_secret.h"
#include "enum/kernel_enums.h"
#include "providers/screen_holders.h"
#include "state/holder_registry.h"

#include <exception>

namespace quenzit {

const Provider<std::optional<std::string>> externalControllerSecretProvider {
    "externalControllerSecretProvider", Lifetime::autoDispose, [](Ref& ref) -> std::optional<std::string> {
        const ActionHooks& hooks = *ref.watch(actionHooksProvider);
        if (!hooks.controllerSecret)
            return std::nullopt;
        // The console log stands in when the hooks bring no log, so the warning below has
        // somewhere to go.
        const CoreLogSink log = hooks.log ? hooks.log : consoleCoreLog();
        try {
            return hooks.controllerSecret->get();
        } catch (const std::exception& failure) {
            // No random bytes for a new secret: none is shown rather than one the kernel never got.
            log(LogLevel::warning,
                std::string("the external controller's secret is not available: ") + failure.what());
            return std::nullopt;
        }
    }};

void registerExternalControllerSecret(HolderRegistry& registry)
{
    registry.add(externalControllerSecretProvider, textOrNull);
}

ExternalControllerAccess::ExternalControllerAccess(
    std::optional<std::string> secret, ClipboardWriter* clipboard)
    : secret_(std::move(secret))
    , clipboard_(clipboard)
{ }

QString ExternalControllerAccess::address()
{
    // The text is a string_view, so its length is passed along instead of relying on a terminating
    // zero.
    const std::string_view text = enumText(ExternalControllerStatus::open);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ExternalControllerAccess::shownSecret() const
{
    if (!secret_)
        return {};
    // The mask has a fixed length and so does not give away the secret's. The size passed is in
    // bytes, as fromUtf8 expects, not in visible characters.
    if (!revealed_)
        return QString::fromUtf8(kMask.data(), static_cast<qsizetype>(kMask.size()));
    return QString::fromStdString(*secret_);
}

bool ExternalControllerAccess::copySecret() const
{
    // An empty secret or a null clipboard leaves the clipboard untouched; revealed_ plays no part.
    if (!secret_ || !clipboard_)
        return false;
    clipboard_->setText(QString::fromStdString(*secret_));
    return true;
}

} // namespace quenzit
