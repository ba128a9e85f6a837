#include "accel/auth/recaptcha_session.h"

#include "accel/auth/recaptcha_server.h"
#include "common/system/url_launcher.h"

#include <QPointer>
#include <QTcpServer>

#include <exception>

namespace quenzit {

RecaptchaSession::RecaptchaSession(
    std::string siteKey, UrlLauncher& launcher, std::string scriptHost, QObject* parent)
    : QObject(parent)
    , siteKey_(std::move(siteKey))
    , launcher_(launcher)
    , scriptHost_(std::move(scriptHost))
{ }

RecaptchaSession::~RecaptchaSession()
{
    closeServer(true);
    // Whoever awaits the captcha learns it is over; it must not touch what is being destroyed.
    result_.safeComplete(RecaptchaResult::cancelled());
}

quint16 RecaptchaSession::port() const
{
    return server_ ? server_->port() : 0;
}

void RecaptchaSession::start()
{
    if (server_ || isFinished())
        return;
    try {
        QPointer<RecaptchaSession> self(this);
        server_ = new RecaptchaServer(siteKey_, scriptHost_, [self](const std::string& token) {
            if (self && !self->isFinished())
                self->finish(RecaptchaResult::succeeded(token));
        });
        if (!server_->listen()) {
            const QString reason = server_->servers().isEmpty()
                ? QStringLiteral("cannot listen on 127.0.0.1")
                : server_->servers().constFirst()->errorString();
            closeServer(true);
            fail(QString::fromUtf8(kStartFailedPrefix) + reason);
            return;
        }
        if (!launcher_.launch("http://127.0.0.1:" + std::to_string(server_->port()) + "/"))
            fail(QString::fromUtf8(kBrowserFailedText));
    } catch (const std::exception& error) {
        fail(QString::fromUtf8(kStartFailedPrefix) + QString::fromUtf8(error.what()));
    }
}

void RecaptchaSession::cancel()
{
    finish(RecaptchaResult::cancelled());
}

void RecaptchaSession::fail(QString text)
{
    if (isFinished())
        return;
    errorText_ = std::move(text);
    waiting_ = false;
    emit stateChanged();
}

void RecaptchaSession::finish(RecaptchaResult result)
{
    if (isFinished())
        return;
    closeServer(!result.success);
    waiting_ = false;
    emit stateChanged();
    // Whoever awaits resumes inside this call; it may drop the session, so nothing follows it.
    QPointer<RecaptchaSession> self(this);
    emit finished();
    if (self)
        result_.safeComplete(std::move(result));
}

void RecaptchaSession::closeServer(bool force)
{
    if (!server_)
        return;
    // The listener stops at once. A token's page still reaches the browser; "取消" and a page
    // that goes drop every connection.
    server_->shutDown(force);
    server_ = nullptr;
}

} // namespace quenzit
