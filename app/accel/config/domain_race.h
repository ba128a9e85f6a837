#pragma once

#include "common/http/http_client.h"
#include "common/time/clock.h"
#include "common/time/timer_source.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

class DiagnosticLines;

// Picks the account-service address to use: probes every address at once and takes the first
// that answers its configuration page with status 200; when all fail, the first address. Lines go
// to the diagnostic log under "Domain".
class DomainRace {
public:
    static constexpr std::chrono::milliseconds kProbeTimeLimit {5000};

    DomainRace(HttpClient& client, DiagnosticLines& log, Clock& clock, TimerSource& timers);
    ~DomainRace();
    DomainRace(const DomainRace&) = delete;
    DomainRace& operator=(const DomainRace&) = delete;

    // None for an empty list. Completes with the winner at once; slower probes still finish (and
    // write their lines) afterwards, or stop quietly once this object is gone.
    QCoro::Task<std::optional<std::string>> run(std::vector<std::string> addresses);

    // The probe address of a base address: its "guest/comm/config" page.
    static QUrl probeUrl(std::string_view base);

private:
    struct Race;
    static QCoro::Task<> runProbe(
        DomainRace* self, std::weak_ptr<const bool> alive, std::shared_ptr<Race> race, std::size_t index);
    QCoro::Task<bool> probe(std::weak_ptr<const bool> alive, std::string address, std::string position);

    HttpClient& client_;
    DiagnosticLines& log_;
    Clock& clock_;
    TimerSource& timers_;
    std::shared_ptr<const bool> alive_;
};

} // namespace quenzit
