// A local stand-in for the account service: every route the account client and the account
// screens call, answered from the data of one signed-in user, plus the bootstrap document, the
// subscription downloads, the image host's upload and a payment page. Tests script it per route
// (status, body, headers, delay, hold until released, dropped connection) and read what it
// received. Used in-process by the tests and, through platform/account/main.cpp, as a program.
#pragma once

#include "account_data.h"

#include <QAbstractHttpServer>
#include <QPointer>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenzit::test {
class PayloadSealer;
}

namespace quenzit::account {

// How a route answers while scripted. With a status or a body, the scripted reply replaces the
// route's own; otherwise the route's own reply is sent with the extra headers added.
struct RouteScript {
    std::optional<int> status;
    std::optional<std::string> body;
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0;
    bool hold = false; // answer only when released
    bool drop = false; // close the connection without answering

    // {"status", "body" (text) or "json" (any value, sent as JSON), "headers" ({name: value} or
    // [[name, value]]), "delayMs", "hold", "drop"}; unknown keys are ignored.
    static RouteScript fromJson(const nlohmann::ordered_json& json);
};

// The forms in which "/config.json" sends the bootstrap document.
enum class ConfigForm { plain, base64, sealed, wrapped };
std::optional<ConfigForm> configFormFromName(std::string_view name);

class FakeAccountService : public QAbstractHttpServer {
public:
    explicit FakeAccountService(QObject* parent = nullptr);
    ~FakeAccountService() override;

    // Listens on 127.0.0.1; port 0 picks a free one. False when the port cannot be bound.
    bool listen(quint16 port = 0);
    quint16 port() const { return port_; }
    // "http://127.0.0.1:" + port, the account-service address the bootstrap document lists.
    std::string baseUrl() const;
    // Address of the bootstrap document in the default form.
    std::string configUrl() const { return baseUrl() + "/config.json"; }

    // Base64 of the throwaway private key made for this run: the enciphered bootstrap forms open
    // only with it.
    const std::string& privateKey() const;

    void setConfigForm(ConfigForm form) { configForm_ = form; }
    // Replaces the bootstrap document (by default one listing this service's address).
    void setConfigDocument(nlohmann::ordered_json document) { configDocument_ = std::move(document); }

    // `route` is a path without query ("/user/info"); the script holds until cleared.
    void script(const std::string& route, RouteScript script);
    void clearScripts();
    // Answers the held requests of one route (all routes when empty). The number answered.
    int release(const std::string& route = {});
    int heldCount() const;

    const std::vector<LoggedRequest>& requests() const { return requests_; }
    std::vector<LoggedRequest> requestsTo(const std::string& path) const;
    void clearRequests() { requests_.clear(); }

    AccountData& data() { return *data_; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Held {
        std::string route;
        QPointer<QTcpSocket> socket;
        FakeReply reply;
    };

    FakeReply answer(const LoggedRequest& request);
    FakeReply configDocumentReply(std::string_view form);
    FakeReply control(const LoggedRequest& request);
    void send(QPointer<QTcpSocket> socket, const FakeReply& reply);

    quint16 port_ = 0;
    std::unique_ptr<test::PayloadSealer> sealer_;
    ConfigForm configForm_ = ConfigForm::wrapped;
    std::optional<nlohmann::ordered_json> configDocument_;
    std::unique_ptr<AccountData> data_;
    std::map<std::string, RouteScript> scripts_;
    std::vector<LoggedRequest> requests_;
    std::vector<Held> held_;
};

} // namespace quenzit::account
