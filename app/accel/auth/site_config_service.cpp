/*
 * Fetches the guest site configuration and answers from it. fetchConfig() keeps the reply's whole
 * data object, and the getters look their key up through member() on each call, so a new reply
 * counts at once. A value of an unexpected kind raises nothing: a switch reads as off, a list or
 * text as empty.
 */
#include "accel/auth/site_config_service.h"

#include "accel/api/api_client.h"

#include <exception>

namespace quenzit {

SiteConfigService::SiteConfigService(ApiClient& client)
    : client_(client)
{ }

QCoro::Task<bool> SiteConfigService::fetchConfig()
{
    std::optional<ApiResponse> response;
    // Both making the request and awaiting it are covered, as either may raise.
    try {
        QCoro::Task<ApiResponse> request = client_.get("/guest/comm/config");
        response = co_await std::move(request);
    } catch (const std::exception&) {
        // No service address yet, for one: the pages go on with what they hold.
        co_return false;
    }
    if (!response->success || !response->data.is_object())
        co_return false;
    config_ = std::move(response->data);
    co_return true;
}

// The pointer leads into config_ and dangles once a later fetch replaces it, so do not hold it
// across a co_await.
const Json* SiteConfigService::member(const char* key) const
{
    if (!config_)
        return nullptr;
    const auto found = config_->find(key);
    return found == config_->end() ? nullptr : &*found;
}

bool SiteConfigService::isNumericOne(const Json& value)
{
    if (value.is_number_integer())
        return value.get<std::int64_t>() == 1;
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() == 1;
    // Compared as a floating-point number: 1.5 stays 1.5 and is not cut down to a matching 1.
    if (value.is_number_float())
        return value.get<double>() == 1.0;
    return false;
}

bool SiteConfigService::isEmailVerify() const
{
    const Json* value = member("is_email_verify");
    // Only an absent key gives the default true; a key that is present with null or "1" gives
    // false.
    return !value || isNumericOne(*value);
}

bool SiteConfigService::isInviteForce() const
{
    const Json* value = member("is_invite_force");
    return value && isNumericOne(*value);
}

std::vector<std::string> SiteConfigService::emailWhitelist() const
{
    std::vector<std::string> suffixes;
    const Json* value = member("email_whitelist_suffix");
    if (!value || !value->is_array())
        return suffixes;
    for (const auto& each : *value)
        suffixes.push_back(ApiClient::textForm(each));
    return suffixes;
}

bool SiteConfigService::isRecaptcha() const
{
    const Json* value = member("is_recaptcha");
    return value && isNumericOne(*value);
}

std::string SiteConfigService::recaptchaSiteKey() const
{
    const Json* value = member("recaptcha_site_key");
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

} // namespace quenzit
