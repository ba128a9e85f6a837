/*
 * Answers HTTP requests on the loopback address from in-memory account data, and lets a test
 * change how a path answers. A request is first turned into a LoggedRequest; paths under
 * "/__fake/" go to the control routes, and the others are recorded and answered from the bootstrap
 * document or the account data. A script stored for the path may then replace, extend, delay, hold
 * or drop that answer before it is written to the socket. Scripts, recorded requests and held
 * replies live in the service object, so they carry over from one request to the next until
 * cleared or released.
 */
#include "fake_account_service.h"

#include "payload_sealer.h"

#include <QHttpServerRequest>
#include <QTimer>

namespace quenzit::account {

namespace {

std::string methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

// A status not listed still gives a well-formed status line, for example "HTTP/1.1 418 Status";
// clients act on the number, not on the phrase.
const char* reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

LoggedRequest logged(const QHttpServerRequest& request)
{
    LoggedRequest entry;
    entry.method = methodName(request.method());
    // Path and query keep their percent-encoding, so routes and scripts are matched against the
    // encoded form: a space in a path has to be scripted as "%20".
    entry.path = request.url().path(QUrl::FullyEncoded).toStdString();
    entry.query = request.url().query(QUrl::FullyEncoded).toStdString();
    for (const auto& [name, value] : request.headers())
        entry.headers.emplace_back(name.toLower().toStdString(), value.toStdString());
    entry.body = request.body().toStdString();
    return entry;
}

} // namespace

RouteScript RouteScript::fromJson(const nlohmann::ordered_json& json)
{
    RouteScript script;
    if (!json.is_object())
        return script;
    // The object is const, where operator[] requires the key to exist, hence the contains() test
    // before each lookup.
    if (json.contains("status"))
        script.status = json["status"].get<int>();
    if (json.contains("body"))
        script.body = json["body"].get<std::string>();
    // Read after "body", so "json" wins when both are given. A JSON string is dumped with its
    // quotes.
    if (json.contains("json"))
        script.body = json["json"].dump();
    if (const auto headers = json.find("headers"); headers != json.end()) {
        if (headers->is_object()) {
            for (const auto& [name, value] : headers->items())
                script.headers.emplace_back(name, value.get<std::string>());
        } else if (headers->is_array()) {
            for (const auto& pair : *headers)
                script.headers.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
        }
    }
    // The default content type applies only to "json" without headers of its own; as soon as one
    // header is given, the script must name the content type too. A text "body" gets none.
    if (json.contains("json") && script.headers.empty())
        script.headers.emplace_back("Content-Type", "application/json");
    script.delayMs = json.value("delayMs", 0);
    script.hold = json.value("hold", false);
    script.drop = json.value("drop", false);
    return script;
}

std::optional<ConfigForm> configFormFromName(std::string_view name)
{
    if (name == "plain")
        return ConfigForm::plain;
    if (name == "base64")
        return ConfigForm::base64;
    if (name == "sealed")
        return ConfigForm::sealed;
    if (name == "wrapped")
        return ConfigForm::wrapped;
    return std::nullopt;
}

// The account data receives a callback rather than an address because the port is known only after
// listen(); until then baseUrl() ends in ":0".
FakeAccountService::FakeAccountService(QObject* parent)
    : QAbstractHttpServer(parent)
    , sealer_(std::make_unique<test::PayloadSealer>())
    , data_(std::make_unique<AccountData>([this] { return baseUrl(); }))
{ }

// Defined here, where PayloadSealer is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
FakeAccountService::~FakeAccountService() = default;

bool FakeAccountService::listen(quint16 port)
{
    // The base class returns the bound port, or 0 on failure, so port_ serves both as the result
    // and as the source of baseUrl().
    port_ = QAbstractHttpServer::listen(QHostAddress::LocalHost, port);
    return port_ != 0;
}

std::string FakeAccountService::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

const std::string& FakeAccountService::privateKey() const
{
    return sealer_->privateKeyBase64();
}

void FakeAccountService::script(const std::string& route, RouteScript script)
{
    scripts_[route] = std::move(script);
}

void FakeAccountService::clearScripts()
{
    scripts_.clear();
}

int FakeAccountService::release(const std::string& route)
{
    std::vector<Held> answering;
    std::vector<Held> staying;
    // Splits the held replies in arrival order; an empty route selects them all.
    for (auto& entry : held_)
        (route.empty() || entry.route == route ? answering : staying).push_back(std::move(entry));
    held_ = std::move(staying);
    for (const auto& entry : answering)
        send(entry.socket, entry.reply);
    // Counts the entries taken off the hold list, including those whose client has disconnected
    // meanwhile and for which send() writes nothing.
    return static_cast<int>(answering.size());
}

int FakeAccountService::heldCount() const
{
    return static_cast<int>(held_.size());
}

std::vector<LoggedRequest> FakeAccountService::requestsTo(const std::string& path) const
{
    std::vector<LoggedRequest> found;
    for (const auto& request : requests_) {
        if (request.path == path)
            found.push_back(request);
    }
    return found;
}

bool FakeAccountService::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const LoggedRequest entry = logged(request);
    QPointer<QTcpSocket> guarded(socket);
    // Control requests leave before the recording and the script lookup, so they never show up
    // among the recorded requests and cannot be scripted themselves.
    if (entry.path.starts_with("/__fake/")) {
        send(guarded, control(entry));
        return true;
    }
    requests_.push_back(entry);

    // The route runs even when a script will replace, hold or drop its reply, so its changes to
    // the account data still happen. A held or delayed reply therefore shows the state at arrival,
    // not at release.
    FakeReply reply = answer(entry);
    const auto scripted = scripts_.find(entry.path);
    if (scripted == scripts_.end()) {
        send(guarded, reply);
        return true;
    }
    const RouteScript& how = scripted->second;
    // A script with only status 503 gives 503 with an empty body and just the script's headers;
    // one with only a body gives 200. With neither, the route's reply stays and the script's
    // headers are appended.
    if (how.status || how.body)
        reply = FakeReply {how.status.value_or(200), how.headers, how.body.value_or("")};
    else
        reply.headers.insert(reply.headers.end(), how.headers.begin(), how.headers.end());

    // Drop takes precedence over hold, and hold over delay: a held reply ignores delayMs, while a
    // drop waits for it.
    if (how.drop) {
        // After the parser has finished with the socket, so it is closed and cleaned up as usual.
        QTimer::singleShot(how.delayMs, this, [guarded] {
            if (guarded)
                guarded->abort();
        });
    } else if (how.hold) {
        held_.push_back({entry.path, guarded, std::move(reply)});
    } else if (how.delayMs > 0) {
        // The lambda copies the reply and the guarded pointer, since both locals are gone when the
        // timer fires. Passing this as context cancels the timer if the service is destroyed
        // first.
        QTimer::singleShot(how.delayMs, this, [this, guarded, reply] { send(guarded, reply); });
    } else {
        send(guarded, reply);
    }
    return true;
}

void FakeAccountService::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    send(QPointer<QTcpSocket>(socket), FakeReply::failure(404, "Not Found"));
}

FakeReply FakeAccountService::answer(const LoggedRequest& request)
{
    if (request.path == "/config.json") {
        // Indexed by the enum's value, so the order must match ConfigForm: wrapped is 3 and picks
        // "wrapped".
        static constexpr std::string_view names[] = {"plain", "base64", "sealed", "wrapped"};
        return configDocumentReply(names[static_cast<int>(configForm_)]);
    }
    // The rest of the path names the form, so "/config/sealed" serves the sealed form whatever the
    // configured default is.
    if (request.path.starts_with("/config/"))
        return configDocumentReply(
            std::string_view(request.path).substr(std::string_view("/config/").size()));
    if (auto reply = data_->handle(request))
        return *reply;
    return FakeReply::failure(404, "Not Found");
}

FakeReply FakeAccountService::configDocumentReply(std::string_view form)
{
    const std::string text = configDocument_.value_or(data_->bootstrapDocument()).dump();
    const auto base64 = [](const std::string& bytes) { return test::base64Of(bytes); };
    // An unknown name is mapped to plain only to enter the switch; the comparison inside that case
    // then turns it into a 404.
    switch (configFormFromName(form).value_or(ConfigForm::plain)) {
    case ConfigForm::plain:
        if (form != "plain")
            return FakeReply::failure(404, "Not Found");
        return FakeReply::text(text, "application/json");
    case ConfigForm::base64:
        return FakeReply::text(base64(text), "text/plain");
    case ConfigForm::sealed:
        return FakeReply::text(sealer_->seal(text), "text/plain");
    case ConfigForm::wrapped:
        // Three layers, undone in reverse by the reader: the sealed text is put into {"encrypted":
        // ...}, and that JSON is Base64-encoded as a whole.
        return FakeReply::text(base64(Json {{"encrypted", sealer_->seal(text)}}.dump()), "text/plain");
    }
    return FakeReply::failure(404, "Not Found");
}

// The control routes, for a test that runs the service as a program.
FakeReply FakeAccountService::control(const LoggedRequest& request)
{
    const Json body = request.jsonBody();
    // A body that is not a JSON object leaves the route empty, which the script route refuses but
    // the release route takes as "release everything held".
    const std::string route = body.is_object() ? body.value("route", "") : "";
    if (request.path == "/__fake/script" && request.method == "POST") {
        if (route.empty())
            return FakeReply::failure(400, "route missing");
        script(route, RouteScript::fromJson(body));
        return FakeReply::data(true);
    }
    // Clearing scripts affects later requests only; replies already held stay until released.
    if (request.path == "/__fake/clear" && request.method == "POST") {
        clearScripts();
        return FakeReply::data(true);
    }
    if (request.path == "/__fake/release" && request.method == "POST")
        return FakeReply::data(release(route));
    if (request.path == "/__fake/requests" && request.method == "GET") {
        Json list = Json::array();
        for (const auto& entry : requests_)
            list.push_back(entry.toJson());
        return FakeReply::data(list);
    }
    if (request.path == "/__fake/requests/clear" && request.method == "POST") {
        clearRequests();
        return FakeReply::data(true);
    }
    return FakeReply::failure(404, "Not Found");
}

void FakeAccountService::send(QPointer<QTcpSocket> socket, const FakeReply& reply)
{
    // A delayed or held reply may outlive its connection: the QPointer turns null once the socket
    // is deleted, and a socket that is closing is skipped as well.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray out
        = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        out += QByteArray::fromStdString(name) + ": " + QByteArray::fromStdString(value) + "\r\n";
    // The length is computed from the body in bytes, not characters, so the client can find the
    // end of the reply while the connection stays open.
    out += "Content-Length: " + QByteArray::number(static_cast<qsizetype>(reply.body.size())) + "\r\n\r\n";
    out += QByteArray::fromStdString(reply.body);
    socket->write(out);
}

} // namespace quenzit::account
