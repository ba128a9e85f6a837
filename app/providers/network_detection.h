#pragma once

#include "common/http/cancel_token.h"
#include "common/time/debouncer.h"
#include "common/time/timer_source.h"
#include "models/network/network_detection_state.h"
#include "state/state.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace quenzit {

// The public-address check of the dashboard's network card. Checks run on request, debounced;
// only the newest check may change the state, and one that found nothing turns into the time-out
// state two seconds later unless a newer check starts first.
class NetworkDetection : public AutoDisposeNotifierMixin<NetworkDetectionState> {
public:
    static constexpr std::chrono::milliseconds kDebounce {300};
    static constexpr std::chrono::milliseconds kTimeoutDisplay {2000};

    // The checking state; the dispose step cancels the pending timer and the last token.
    NetworkDetectionState build() override;

    // A check 300 ms after the last request.
    void startCheck();
    // The app ends: the check asked for does not start and the one under way is cancelled now, so
    // none of it lands after the exit.
    void stopChecks();

private:
    QCoro::Task<> checkIp();
    // Cancels the time-out display, numbers a new check and makes `token` the current one,
    // cancelling the one before; returns the new number.
    int resetCheckSession(std::optional<CancelToken> token);
    void cancelTimeoutTimer();
    void delayTimeoutDisplay(int session);
    Debouncer& debouncer();
    TimerSource& timers();

    std::optional<bool> lastIsStart_;
    std::optional<CancelToken> cancelToken_;
    std::unique_ptr<Timer> timeoutTimer_;
    int checkSession_ = 0;
    // False once disposed; a check that ends later looks here before touching anything.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<Debouncer> ownDebouncer_;
};

inline const NotifierProvider<NetworkDetection> networkDetectionProvider {
    "networkDetectionProvider", Lifetime::keepAlive};

} // namespace quenzit
