#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>
#include <string>

#include <qcoro/qcorotask.h>

namespace quenzit {

// One answer of a download: its status, its headers as sent and its body as bytes.
struct HttpResponse {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first value of a header; names compare without regard to case.
    std::optional<QString> header(QByteArrayView name) const;
};

// A failed download. `kind` lets a caller tell the reasons apart (for its own wording);
// `what()` is a text fit to show.
class HttpError : public std::runtime_error {
public:
    enum class Kind {
        badResponse, // the server answered with a status outside 200 to 299
        timeout,
        connection, // refused, unreachable, name not found, TLS rejected
        cancelled,
        tooLarge, // the body grew past the request's bound
        unknown,
    };

    HttpError(Kind kind, const std::string& message, int status = 0);

    Kind kind() const { return kind_; }
    // The status of a bad response, 0 otherwise.
    int status() const { return status_; }

private:
    Kind kind_;
    int status_;
};

// Downloads for profiles and subscriptions. An implementation sends the app's effective user agent
// and applies the app's proxy decision; it raises HttpError for every failure, never a response
// with an error status.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual QCoro::Task<HttpResponse> getBytes(QUrl url) = 0;
};

} // namespace quenzit
