/*
 * Races one detached probe per address and suspends the caller until the first success or the last
 * failure. The probes and the waiting run share one Race record, which counts failures and holds
 * the winner; shared ownership lets slow probes finish after run has returned. A separate weak
 * token tells each probe whether the DomainRace itself still exists, and it has to be checked
 * after a wait before any member is used.
 */
#include "accel/config/domain_race.h"

#include "accel/config/diagnostic_lines.h"
#include "accel/config/timed_get.h"
#include "common/time/run_detached.h"

#include <coroutine>
#include <utility>

namespace quenzit {

namespace {

constexpr std::string_view kModule = "Domain";

std::string elapsedText(const Clock& clock, Clock::MonotonicTime start)
{
    const auto cost = std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonicNow() - start);
    return std::to_string(cost.count()) + "ms";
}

} // namespace

struct DomainRace::Race {
    std::vector<std::string> addresses;
    std::size_t failures = 0;
    std::optional<std::string> winner;
    std::coroutine_handle<> waiter;

    // The winner is stored before the waiter resumes, because run reads it at once. The waiter is
    // empty when a probe settles the race before run suspends; await_ready then sees the winner
    // and run goes on without suspending. Clearing the handle keeps it from being resumed twice.
    void settle(std::string address)
    {
        winner = std::move(address);
        if (auto resume = std::exchange(waiter, {}))
            resume.resume();
    }

    // Trivially destructible: GCC 12 can destroy a temporary awaiter twice inside co_await.
    struct Awaiter {
        Race* race;
        bool await_ready() const noexcept { return race->winner.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { race->waiter = handle; }
        void await_resume() const noexcept { }
    };
};

DomainRace::DomainRace(HttpClient& client, DiagnosticLines& log, Clock& clock, TimerSource& timers)
    : client_(client)
    , log_(log)
    , clock_(clock)
    , timers_(timers)
    , alive_(std::make_shared<const bool>(true))
{ }

DomainRace::~DomainRace() = default;

QUrl DomainRace::probeUrl(std::string_view base)
{
    std::string address(base);
    // The slash is added only when the base lacks one, so both spellings of a base give the same
    // address.
    address += base.ends_with('/') ? "guest/comm/config" : "/guest/comm/config";
    return QUrl(QString::fromStdString(address));
}

QCoro::Task<std::optional<std::string>> DomainRace::run(std::vector<std::string> addresses)
{
    if (addresses.empty())
        co_return std::nullopt;
    log_.info(kModule, "race start count=" + std::to_string(addresses.size()));

    auto race = std::make_shared<Race>();
    race->addresses = std::move(addresses);
    for (std::size_t i = 0; i < race->addresses.size(); ++i)
        runDetached(runProbe(this, alive_, race, i));
    // The awaiter holds a plain pointer; the local shared pointer keeps the record alive across
    // the wait.
    co_await Race::Awaiter {race.get()};
    co_return race->winner;
}

// Static with an explicit `self`, since the object may be gone when the probe resumes; the token
// and the record are held by value for the same reason.
QCoro::Task<> DomainRace::runProbe(
    DomainRace* self, std::weak_ptr<const bool> alive, std::shared_ptr<Race> race, std::size_t index)
{
    const std::string address = race->addresses[index];
    const std::string position = std::to_string(index + 1) + "/" + std::to_string(race->addresses.size());
    QCoro::Task<bool> probing = self->probe(alive, address, position);
    const bool ok = co_await std::move(probing);
    // Once a winner exists, later results change nothing, so the race settles a single time.
    if (race->winner || alive.expired())
        co_return;
    if (ok) {
        self->log_.info(kModule, "selected domain=" + address);
        // Settling may run the waiting caller inside this call, so the log line comes first and
        // `self` is not touched afterwards.
        race->settle(address);
    } else if (++race->failures == race->addresses.size()) {
        const std::string fallback = race->addresses.front();
        self->log_.warning(kModule, "all failed fallback=" + fallback);
        race->settle(fallback);
    }
}

QCoro::Task<bool> DomainRace::probe(
    std::weak_ptr<const bool> alive, std::string address, std::string position)
{
    const auto start = clock_.monotonicNow();
    std::optional<int> status;
    std::string failure;
    try {
        QCoro::Task<HttpResponse> request = timedGet(client_, timers_, probeUrl(address), kProbeTimeLimit);
        const HttpResponse response = co_await std::move(request);
        status = response.status;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // Checked on both the success and the failure path, before the log and the clock are used.
    if (alive.expired())
        co_return false;

    const std::string where = "index=" + position + " domain=" + address;
    // No status means the request threw; an answer such as 404 has one and is reported as invalid
    // below.
    if (!status) {
        log_.warning(
            kModule, "check failed " + where + " cost=" + elapsedText(clock_, start) + " error=" + failure);
        co_return false;
    }
    const std::string outcome
        = where + " status=" + std::to_string(*status) + " cost=" + elapsedText(clock_, start);
    if (*status == 200) {
        log_.info(kModule, "check success " + outcome);
        co_return true;
    }
    log_.warning(kModule, "check invalid " + outcome);
    co_return false;
}

} // namespace quenzit
