#pragma once

#include "common/time/clock.h"

#include <QHostAddress>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// The parts of a locale text such as "zh_Hans_CN": language, and script and country when given.
struct LocaleParts {
    std::string language;
    std::string script;
    std::string country;

    bool operator==(const LocaleParts&) const = default;
};

// One network interface as the local-address lookup sees it.
struct NetworkInterfaceInfo {
    std::string name;
    std::vector<QHostAddress> addresses;
};

// Small stateless helpers shared by every subsystem.
class Utils {
public:
    explicit Utils(const Clock& clock = systemClock())
        : clock_(clock)
    { }

    // The current time in microseconds since the Unix epoch, then 8 random lower-case letters.
    std::string id() const;
    // A random version-4 UUID, lower-case, grouped 8-4-4-4-12.
    std::string uuidV4() const;
    // The file name a "content-disposition" header value carries: the percent-decoded part
    // after "''" of "filename*", else "filename", else none.
    std::optional<std::string> getFileNameForDisposition(std::optional<std::string_view> value) const;
    // The label of a duplicate: "name(3)" gives "name(4)", anything else gets "(1)" appended.
    std::string getOverwriteLabel(std::string_view label) const;
    // "hh:mm:ss" of a run time, "00:00:00" for none, at most "99:59:59".
    std::string getTimeText(std::optional<std::int64_t> milliseconds) const;
    // The time since a moment (milliseconds since the epoch) in the form of getTimeText.
    std::string getTimeDifference(std::int64_t epochMs) const;
    // The last two characters of "0" followed by the number: 7 gives "07".
    std::string getDateStringLast2(std::int64_t number) const;
    std::optional<LocaleParts> getLocaleForString(std::optional<std::string_view> text) const;
    // The first address of the preferred interface (Wi-Fi first, then interfaces with IPv4),
    // IPv4 first; empty when no interface has an address. Loopback and link-local addresses do
    // not count.
    std::string getLocalIpAddress() const;
    static std::string pickLocalIpAddress(std::vector<NetworkInterfaceInfo> interfaces);
    // The file name offered when the log list is exported: "Quenzit_yyyy-MM-dd.log".
    std::string logFile() const;
    // The key sequence that closes the window, in the form QML shortcuts take.
    std::string controlSingleActivator() const { return "Ctrl+W"; }
    // 20 to 200 characters, each an ASCII letter or digit or a CJK ideograph; for test log lines.
    std::string generateRandomString() const;

    // Awaits an asynchronous call and gives its result unchanged; every kernel call passes here.
    template <typename Function> auto handleWatch(Function function) const -> std::invoke_result_t<Function&>
    {
        co_return co_await function();
    }

private:
    const Clock& clock_;
};

// The process-wide helpers over the system clock.
const Utils& utils();

} // namespace quenzit
