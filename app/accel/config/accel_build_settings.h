#pragma once

#include <string>
#include <vector>

namespace quenzit {

// The account client's settings fixed when the app is built.
struct AccelBuildSettings {
    // Addresses of the bootstrap configuration document, tried in order. The environment
    // variable QUENZIT_CONFIG_URLS (addresses separated by ";"), when set and not empty, takes the
    // place of the built-in list.
    static std::vector<std::string> configUrls();
    // Base64 text of the private key that opens enciphered bootstrap documents. The environment
    // variable QUENZIT_CONFIG_PRIVATE_KEY, when set and not empty, takes the place of the built-in
    // value. A secret: never write it to a log.
    static std::string configPrivateKey();
    // Base addresses of the two support-chat vendors' pages.
    static std::string chatwootHost();
    static std::string crispHost();
    // Base address of the captcha provider's browser script ("/recaptcha/api.js" below it).
    static std::string recaptchaHost();
    // Base address of the image host that keeps the pictures of support tickets ("/1/upload"
    // below it, the key from the remote configuration).
    static std::string imageHost();
};

} // namespace quenzit
