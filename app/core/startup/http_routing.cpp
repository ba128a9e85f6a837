/*
 * Ties the process-wide HTTP layer to the app's live state. The routing decision, the user agent
 * and the failure texts are handed over as callbacks, not values, so each is worked out when it is
 * asked for. The callbacks hold references to the container and the GlobalState, which therefore
 * have to outlive every use of them.
 */
#include "core/startup/http_routing.h"

#include "common/http/request.h"
#include "common/log/common_print.h"
#include "core/network/ip_check.h"
#include "l10n/current_app_localizations.h"
#include "providers/global_state.h"
#include "providers/network_holders.h"
#include "providers/run_state_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"

#include <algorithm>

namespace quenzit {

std::shared_ptr<const VorlaneHttpOverrides> stateHttpOverrides(ProviderContainer& container)
{
    VorlaneHttpOverrides::Inputs inputs;
    // Through the kernel once it listens on a configuration, and through a restart of that
    // connection: the app's requests never go direct behind the user's back meanwhile.
    inputs.isRouted = [&container] { return container.read(isRoutedProvider); };
    // Read at each call, so a changed mixed port takes effect without installing the overrides
    // again.
    inputs.mixedPort
        = [&container] { return static_cast<int>(container.read(patchClashConfigProvider).mixedPort); };
    inputs.log = [](std::string_view line) { commonPrint().log(line); };
    return std::make_shared<const VorlaneHttpOverrides>(std::move(inputs));
}

void installHttpOverrides(GlobalState& global)
{
    // The container has to exist by now: the routing callbacks keep a reference to it and the IP
    // check is put into it below.
    ProviderContainer& container = global.container();
    VorlaneHttpOverrides::install(stateHttpOverrides(container));

    Request::Options options;
    options.userAgent = [&global] { return global.ua(); };
    options.networkException = [] { return currentAppLocalizations().networkException(); };
    options.unknownNetworkError = [] { return currentAppLocalizations().unknownNetworkError(); };
    options.boundTexts.tooLarge
        = [](const QString& size) { return currentAppLocalizations().downloadTooLarge(size); };
    options.boundTexts.tooSlow
        = [](const QString& duration) { return currentAppLocalizations().downloadTooSlow(duration); };
    Request::instance().setOptions(std::move(options));

    // Changes one pointer in a copy of the current services and gives that back, so the other
    // services stay as they were.
    container.notifier(stateServicesProvider)->update([](StateServices services) {
        services.ipChecker = &IpCheck::instance();
        return services;
    });
}

} // namespace quenzit
