#pragma once

#include "common/json/json_reader.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <vector>

namespace quenzit {

class ApiClient;

// The account service's guest site configuration, last received: whether registration needs an
// e-mail code or an invitation, which address domains it accepts and whether a captcha guards the
// code requests and the registration. Held by the account module for the registration and the
// recovery pages; without a configuration (or a key) the getters give the service's defaults.
class SiteConfigService {
public:
    explicit SiteConfigService(ApiClient& client);

    // GET "/guest/comm/config". A successful reply whose data is an object replaces the held
    // configuration and gives true; anything else keeps it and gives false. Never throws.
    QCoro::Task<bool> fetchConfig();

    bool hasConfig() const { return config_.has_value(); }
    const std::optional<Json>& config() const { return config_; }

    // "is_email_verify" is the number 1; a missing key counts as 1.
    bool isEmailVerify() const;
    // "is_invite_force" is the number 1.
    bool isInviteForce() const;
    // "email_whitelist_suffix" as a list: the text form of each element; anything else: none.
    std::vector<std::string> emailWhitelist() const;
    // "is_recaptcha" is the number 1.
    bool isRecaptcha() const;
    // "recaptcha_site_key" when it is text; "" otherwise.
    std::string recaptchaSiteKey() const;
    // A captcha is asked only when it is on and a site key exists to ask it with.
    bool needRecaptcha() const { return isRecaptcha() && !recaptchaSiteKey().empty(); }

    // Numeric and equal to 1 (1 or 1.0); the text "1" and true do not count.
    static bool isNumericOne(const Json& value);

private:
    const Json* member(const char* key) const;

    ApiClient& client_;
    std::optional<Json> config_;
};

} // namespace quenzit
