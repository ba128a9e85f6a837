#include "accel/config/accel_build_settings.h"

#include "accel/accel_settings_values.h"

#include <cstdlib>

namespace quenzit {

std::vector<std::string> AccelBuildSettings::configUrls()
{
    return {QUENZIT_CONFIG_URL_LIST};
}

std::string AccelBuildSettings::configPrivateKey()
{
    if (const char* fromEnvironment = std::getenv("QUENZIT_CONFIG_PRIVATE_KEY");
        fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return QUENZIT_CONFIG_PRIVATE_KEY_TEXT;
}

std::string AccelBuildSettings::chatwootHost()
{
    return QUENZIT_CHATWOOT_HOST_TEXT;
}

std::string AccelBuildSettings::crispHost()
{
    return QUENZIT_CRISP_HOST_TEXT;
}

} // namespace quenzit
