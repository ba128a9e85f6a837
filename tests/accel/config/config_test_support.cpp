/*
 * Gives tests a log that keeps its lines, an HTTP client that answers from a script, and wrappers
 * that count requests in progress. The scripted client notes an address before choosing the
 * answer, so refused and held requests are listed too. A test can run the event loop until a
 * wrapper's count reaches zero.
 */
#include "config_test_support.h"

#include "common/time/sleep.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace quenzit::test {

void RecordingLines::add(std::string_view level, std::string_view module, std::string_view message)
{
    lines.push_back(std::string(level) + " " + std::string(module) + ": " + std::string(message));
}

bool RecordingLines::contains(const std::string& line) const
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

QCoro::Task<HttpResponse> ScriptedHttpClient::getBytes(QUrl url)
{
    const std::string address = url.toString().toStdString();
    requested.push_back(address);
    const auto found = script.find(address);
    if (found == script.end() || found->second.refuse)
        throw HttpError(HttpError::Kind::connection, "Connection refused");
    // Copied, because a held request stays suspended while the test is free to change the script.
    const Entry entry = found->second;
    if (entry.hold) {
        QCoro::Task<> waiting = sleepFor(timers_, std::chrono::hours(1));
        co_await std::move(waiting);
    }
    if (entry.status < 200 || entry.status > 299)
        throw HttpError(HttpError::Kind::badResponse, "status " + std::to_string(entry.status), entry.status);
    HttpResponse response;
    response.status = entry.status;
    response.body = QByteArray::fromStdString(entry.body);
    co_return response;
}

QCoro::Task<ApiReply> CountingApiTransport::send(ApiRequest request)
{
    // Taken before the inner call, so the request counts from its first step.
    const Running counted(running_);
    QCoro::Task<ApiReply> sent = inner_.send(std::move(request));
    ApiReply reply = co_await std::move(sent);
    co_return reply;
}

QCoro::Task<HttpResponse> CountingHttpClient::getBytes(QUrl url)
{
    const Running counted(running_);
    QCoro::Task<HttpResponse> request = inner_.getBytes(std::move(url));
    HttpResponse response = co_await std::move(request);
    co_return response;
}

bool processEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > limit.count())
            return false;
        // The 10 ms cap keeps a steady stream of events from holding off the next look at the
        // condition and the limit.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace quenzit::test
