#pragma once

#include "common/http/http_client.h"
#include "common/time/timer_source.h"

#include <chrono>

namespace quenzit {

// A GET through `client` that fails with HttpError (kind timeout) when no answer is complete
// within `limit` on `timers`; a later answer is dropped.
QCoro::Task<HttpResponse> timedGet(
    HttpClient& client, TimerSource& timers, QUrl url, std::chrono::milliseconds limit);

} // namespace quenzit
