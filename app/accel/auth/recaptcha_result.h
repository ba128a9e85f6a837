#pragma once

#include <string>

namespace quenzit {

// How a captcha ended: a token to hand to the account service, or why there is none.
struct RecaptchaResult {
    static constexpr const char* kCancelledText = "用户取消验证";

    bool success = false;
    std::string token;
    std::string error;

    static RecaptchaResult succeeded(std::string token) { return {true, std::move(token), {}}; }
    static RecaptchaResult cancelled() { return {false, {}, kCancelledText}; }
};

} // namespace quenzit
