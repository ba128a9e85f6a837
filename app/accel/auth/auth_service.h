#pragma once

#include "accel/auth/data_protector.h"
#include "common/preferences/preferences_store.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

// The signed-in user's login for the whole process: the token and the auth data the account
// service issued. The auth data goes along with every account request and decides whether the
// user counts as signed in; the token is only kept. Both rest in the preferences store protected
// for the current user, and what is stored always follows what is held: a value set to none is
// removed from the store, so a later start never signs in with an older login.
//
// No operation raises: a store that fails is reported on the debug output and otherwise ignored.
class AuthService {
public:
    static constexpr std::string_view kTokenKey = "auth_token";
    static constexpr std::string_view kAuthDataKey = "auth_data";
    static constexpr std::string_view kUserInfoKey = "user_info";

    static constexpr const char* kSaveFailedText = "[AuthService] 保存认证信息失败: ";
    static constexpr const char* kLoadFailedText = "[AuthService] 加载认证信息失败: ";
    static constexpr const char* kClearFailedText = "[AuthService] 清除认证信息失败: ";

    using DebugOutput = std::function<void(std::string_view line)>;

    // Without a debug output, lines go to standard error.
    AuthService(PreferencesStore& store, const DataProtector& protector, DebugOutput debug = {});

    // Holds both values (none stays none), then stores each one and removes the key of a none.
    void saveAuth(std::optional<std::string> authData, std::optional<std::string> token);
    // Holds the stored values; a missing key, or a protected value that cannot be opened, is
    // none. On a failure the held values stay.
    void loadAuthFromLocal();
    // Holds none, then removes "auth_token", "auth_data" and "user_info" from the store.
    void logout();

    // True when the auth data is held and not empty (white space counts).
    bool isLoggedIn() const { return authData_ && !authData_->empty(); }
    const std::optional<std::string>& authData() const { return authData_; }
    const std::optional<std::string>& token() const { return token_; }

private:
    // Stores or removes one value; the error text when that failed.
    std::optional<std::string> store(std::string_view key, const std::optional<std::string>& value);
    std::optional<std::string> read(std::string_view key) const;

    PreferencesStore& store_;
    const DataProtector& protector_;
    DebugOutput debug_;
    std::optional<std::string> authData_;
    std::optional<std::string> token_;
};

} // namespace quenzit
