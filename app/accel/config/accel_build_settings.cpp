/*
 * Hands out the settings compiled in through macros. The address list and the private key look at
 * the environment first, on each call, and an empty variable counts as unset.
 */
#include "accel/config/accel_build_settings.h"

#include "accel/accel_settings_values.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace quenzit {

std::vector<std::string> AccelBuildSettings::configUrls()
{
    // A local stand-in of the service (./dev run) is reached through the environment, like the key.
    if (const char* fromEnvironment = std::getenv("QUENZIT_CONFIG_URLS");
        fromEnvironment && *fromEnvironment) {
        std::vector<std::string> urls;
        std::string_view rest(fromEnvironment);
        // "a;;b" adds "a" and leaves ";b"; the empty piece is skipped and leaves "b"; with no ";"
        // left, end is 1 and "b" is added. The second min() keeps the removal within the text when
        // no separator follows.
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find(';'), rest.size());
            if (end > 0)
                urls.emplace_back(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        // A value made only of ";" gives an empty list, not the built-in one.
        return urls;
    }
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

std::string AccelBuildSettings::recaptchaHost()
{
    return QUENZIT_RECAPTCHA_HOST_TEXT;
}

std::string AccelBuildSettings::imageHost()
{
    return QUENZIT_IMAGE_HOST_TEXT;
}

} // namespace quenzit
