#pragma once

#include "accel/api/api_transport.h"
#include "accel/config/diagnostic_lines.h"
#include "common/http/http_client.h"
#include "common/time/timer_source.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quenzit::test {

// Keeps every diagnostic line as "LEVEL module: message".
class RecordingLines : public DiagnosticLines {
public:
    void info(std::string_view module, std::string_view message) override { add("INFO", module, message); }
    void warning(std::string_view module, std::string_view message) override
    {
        add("WARNING", module, message);
    }
    void error(std::string_view module, std::string_view message) override { add("ERROR", module, message); }

    std::vector<std::string> lines;
    bool contains(const std::string& line) const;

private:
    void add(std::string_view level, std::string_view module, std::string_view message);
};

// Answers from a script keyed by the address. An address without an entry fails as refused;
// a held entry answers only after an hour on the given timers.
class ScriptedHttpClient : public HttpClient {
public:
    struct Entry {
        int status = 200;
        std::string body;
        bool refuse = false;
        bool hold = false;
    };

    explicit ScriptedHttpClient(TimerSource& timers)
        : timers_(timers)
    { }

    QCoro::Task<HttpResponse> getBytes(QUrl url) override;

    std::map<std::string, Entry> script;
    std::vector<std::string> requested;

private:
    TimerSource& timers_;
};

// Passes the requests of a client on and counts those still on their way, so a test can let them
// end before what they answer to goes away. A request counts for as long as its coroutine runs:
// the count drops when it ends by answer or by error, and never for one left suspended.
template <class Client> class CountingClient : public Client {
public:
    explicit CountingClient(Client& inner)
        : inner_(inner)
    { }

    int running() const { return running_; }

protected:
    // Lives in the request's coroutine frame.
    class Running {
    public:
        explicit Running(int& running)
            : running_(running)
        {
            ++running_;
        }
        ~Running() { --running_; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        int& running_;
    };

    Client& inner_;
    int running_ = 0;
};

class CountingApiTransport : public CountingClient<ApiTransport> {
public:
    using CountingClient::CountingClient;
    QCoro::Task<ApiReply> send(ApiRequest request) override;
};

class CountingHttpClient : public CountingClient<HttpClient> {
public:
    using CountingClient::CountingClient;
    QCoro::Task<HttpResponse> getBytes(QUrl url) override;
};

// Runs the event loop until the condition holds; false when it still fails after `limit` of real
// time (a guard against a hang, not a wait the test relies on).
bool processEventsUntil(const std::function<bool()>& condition,
    std::chrono::milliseconds limit = std::chrono::milliseconds(30000));

} // namespace quenzit::test
