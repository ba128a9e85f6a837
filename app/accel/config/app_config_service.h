#pragma once

#include "accel/config/app_config.h"
#include "accel/config/config_decoder.h"
#include "accel/config/domain_race.h"
#include "accel/config/update_check_result.h"
#include "common/http/http_client.h"
#include "common/time/clock.h"
#include "common/time/timer_source.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

class DiagnosticLines;
class EccCipher;

// The remote bootstrap configuration: downloads it from the fixed addresses, decodes it, picks the
// account-service address and answers what the rest of the client reads from it. The client it
// is given must connect directly, never through the kernel: the download runs at start-up, before
// the app's proxy decision exists.
class AppConfigService {
public:
    static constexpr std::chrono::milliseconds kFetchTimeLimit {10000};

    struct Settings {
        // Addresses of the document, tried in order.
        std::vector<std::string> configUrls;
        // Base addresses of the support-chat vendors' pages.
        std::string chatwootHost;
        std::string crispHost;

        // The values this build was made with.
        static Settings fromBuild();
    };

    AppConfigService(HttpClient& client, const EccCipher& cipher, DiagnosticLines& log, Settings settings,
        Clock& clock = systemClock(), TimerSource& timers = qtTimerSource());
    AppConfigService(const AppConfigService&) = delete;
    AppConfigService& operator=(const AppConfigService&) = delete;

    // Tries each address in order; the first document that loads replaces the held one and the
    // account-service addresses are probed before this completes. None when every address
    // failed; the held configuration then stays. Never throws.
    QCoro::Task<std::optional<AppConfig>> fetchConfig();

    const std::optional<AppConfig>& config() const { return config_; }
    const std::optional<std::string>& selectedDomain() const { return selectedDomain_; }

    // The chosen address, else the document's first, else empty text.
    std::string apiBaseUrl() const;

    // None while no configuration is held.
    std::optional<UpdateCheckResult> checkForUpdate(std::string_view currentVersion) const;

    std::vector<UserAgentOption> userAgents() const;
    std::optional<std::string> defaultUserAgent() const;
    std::optional<std::string> defaultUserAgentLabel() const;
    // The label of the first option carrying `value`, else `value` itself; the default label for none.
    std::optional<std::string> getUserAgentLabel(std::optional<std::string_view> value) const;

    bool hasCustomerService() const;
    std::optional<std::string> customerServiceUrl() const;

    // Integer 0 to 100, or none when missing or invalid.
    std::optional<int> latencyReductionPct() const;
    // Integer 0 or more, or none when missing or invalid.
    std::optional<std::int64_t> minLatencyThresholdMs() const;

    // The decode chain and the document reader: the body of a download, white space removed, into
    // a configuration. Raises on a body that yields no valid document, and on a wrapper whose
    // enciphered document could not be opened unless the wrapper names a domain of its own.
    AppConfig parseConfig(std::string_view text) const;

private:
    QCoro::Task<std::optional<std::string>> findValidDomain();
    std::string userAgentSummary() const;

    HttpClient& client_;
    DiagnosticLines& log_;
    Clock& clock_;
    TimerSource& timers_;
    Settings settings_;
    ConfigDecoder decoder_;
    DomainRace race_;
    std::optional<AppConfig> config_;
    std::optional<std::string> selectedDomain_;
};

} // namespace quenzit
