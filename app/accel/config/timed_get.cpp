/*
 * Puts a time limit on a GET by handing the running request to withTimeout, with a handler that
 * throws instead of supplying a substitute response.
 */
#include "accel/config/timed_get.h"

#include "common/time/with_timeout.h"

#include <string>
#include <utility>

namespace quenzit {

QCoro::Task<HttpResponse> timedGet(
    HttpClient& client, TimerSource& timers, QUrl url, std::chrono::milliseconds limit)
{
    // The return type is spelled out because a body that only throws would be deduced as void.
    auto onTimeout = [limit]() -> HttpResponse {
        throw HttpError(
            HttpError::Kind::timeout, "no answer within " + std::to_string(limit.count()) + " ms");
    };
    QCoro::Task<HttpResponse> request = client.getBytes(std::move(url));
    QCoro::Task<HttpResponse> limited = withTimeout(timers, std::move(request), limit, std::move(onTimeout));
    HttpResponse response = co_await std::move(limited);
    co_return response;
}

} // namespace quenzit
