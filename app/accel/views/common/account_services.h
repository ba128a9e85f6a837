#pragma once

#include "enum/kernel_enums.h"
#include "enum/runtime_enums.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>
#include <string_view>

namespace quenzit {

struct AppConfig;
class AccountChanges;
class ApiClient;
class ClipboardWriter;
class Clock;
class TimerSource;
class UrlLauncher;
class UserApi;

// How an account screen's message bar colours a message.
enum class AccountMessageKind { info, success, error };

// What the account screens work with. Screens made by QML take the installed account module's
// and controller's; tests and the gallery hand in their own. A screen without a client does
// nothing (a harness without an account module).
struct AccountScreenServices {
    ApiClient* api = nullptr;
    UserApi* userApi = nullptr;
    TimerSource* timers = nullptr;
    UrlLauncher* launcher = nullptr;
    const Clock* clock = nullptr;
    // Plain-text copies (the invitation link); none copies nothing.
    ClipboardWriter* clipboard = nullptr;
    // Switches the home shell to a page.
    std::function<void(PageLabel)> toPage;
    // Starts the subscription import; nobody waits for it.
    std::function<void()> startImport;
    // Where a paid order is announced and the screens showing account figures listen; none:
    // nobody hears of it.
    AccountChanges* changes = nullptr;
    // Fetches the current subscription into the first profile; true on success.
    std::function<QCoro::Task<bool>()> forceRefreshSubscription;
    std::function<QCoro::Task<>(bool isStart)> updateStatus;
    std::function<void(Mode)> changeMode;
    // Switches TUN on or off.
    std::function<void(bool)> setTunEnable;
    // The remote configuration held at the moment of the call; none while none is loaded.
    std::function<const AppConfig*()> remoteConfig;
    // Base address of the image host's upload ("/1/upload" below it).
    std::string imageHost;
    // The debug console (lines of the screens' own, neither app nor diagnostic log).
    std::function<void(std::string_view)> console;

    static AccountScreenServices installed();
    void print(std::string_view line) const;
    // Hands a web address to the browser; false when it is no http or https address or nothing
    // took it (no launcher, no browser).
    bool openInBrowser(const std::string& url) const;
};

// What an account screen says when an address did not open: "无法打开链接: " and the address.
std::string unopenedLinkText(const std::string& url);

} // namespace quenzit
