/*
 * Keeps the form state that the auth pages share and runs their e-mail code request, from captcha
 * through service call to countdown. Most setters emit only on a real change, so bound pages
 * aren't refreshed for nothing. The services are borrowed pointers that may be null, and each use
 * tests them first. Coroutines here can resume after the page is gone, so they check a QPointer,
 * or touch no member, after an await.
 */
#include "accel/auth/auth_form_controller.h"

#include "accel/accel_module.h"
#include "accel/api/user_api.h"
#include "accel/auth/recaptcha_session.h"
#include "accel/auth/site_config_service.h"
#include "common/time/timer_source.h"

#include <chrono>
#include <exception>
#include <stdexcept>

namespace quenzit {

AuthServices AuthServices::installed()
{
    AccelModule* module = AccelModule::instance();
    if (!module)
        return {};
    return module->authServices();
}

// The services are taken once, at construction; a page made before the module was installed keeps
// its null pointers.
AuthFormController::AuthFormController(QObject* parent)
    : AuthFormController(AuthServices::installed(), parent)
{ }

AuthFormController::AuthFormController(AuthServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{ }

// Defined here because the header only forward-declares Timer, which the unique_ptr member must be
// able to delete.
AuthFormController::~AuthFormController() = default;

void AuthFormController::setField(const QString& name, const QString& value)
{
    // An unknown name also reads as empty text, so contains() is needed to let a first, empty
    // value be stored and announced.
    if (fields_.value(name).toString() == value && fields_.contains(name))
        return;
    fields_.insert(name, value);
    emit fieldsChanged();
    // Removes the banner only; messages under the inputs stay until the next applyFieldErrors().
    clearError();
}

QString AuthFormController::field(const QString& name) const
{
    return fields_.value(name).toString();
}

QString AuthFormController::codeButtonText() const
{
    // The countdown outranks the sending text: after a success it starts while sending_ is still
    // true, and the button shows "60s" at once.
    if (countdown_ > 0)
        return QString::number(countdown_) + u's';
    if (sending_)
        return QStringLiteral("发送中...");
    return QStringLiteral("获取验证码");
}

// Replaces the whole set, so an input missing from the map loses its message. nullopt means valid,
// while an empty text still counts as an error.
bool AuthFormController::applyFieldErrors(const std::map<QString, std::optional<QString>>& errors)
{
    QVariantMap shown;
    for (const auto& [name, message] : errors) {
        if (message)
            shown.insert(name, *message);
    }
    if (shown != fieldErrors_) {
        fieldErrors_ = shown;
        emit fieldErrorsChanged();
    }
    return shown.isEmpty();
}

void AuthFormController::setLoading(bool value)
{
    if (loading_ == value)
        return;
    loading_ = value;
    emit loadingChanged();
}

void AuthFormController::setErrorText(const QString& text)
{
    if (errorText_ == text)
        return;
    errorText_ = text;
    emit errorTextChanged();
}

void AuthFormController::clearError()
{
    setErrorText(QString());
}

void AuthFormController::setSending(bool value)
{
    if (sending_ == value)
        return;
    sending_ = value;
    emit codeButtonChanged();
}

QString AuthFormController::messageOr(const std::optional<std::string>& message, const char* fallback)
{
    return message && !message->empty() ? QString::fromStdString(*message) : QString::fromUtf8(fallback);
}

UserApi& AuthFormController::userApi() const
{
    // Inside requestEmailCode() this exception is caught and ends up in the error banner.
    if (!services_.userApi)
        throw std::runtime_error("账户服务未就绪");
    return *services_.userApi;
}

void AuthFormController::copyCaptchaSettings()
{
    if (!services_.siteConfig)
        return;
    captchaNeeded_ = services_.siteConfig->needRecaptcha();
    siteKey_ = services_.siteConfig->recaptchaSiteKey();
    emit siteConfigChanged();
}

void AuthFormController::startCountdown()
{
    countdown_ = kCountdownSeconds;
    emit codeButtonChanged();
    if (!services_.timers)
        return;
    // The timer belongs to the page: it stops when the page goes.
    countdownTimer_ = services_.timers->startPeriodic(std::chrono::seconds(1), [this] {
        if (countdown_ > 0) {
            --countdown_;
            emit codeButtonChanged();
        }
        // Cancelled and not reset, so the Timer isn't destroyed from within its own callback.
        if (countdown_ <= 0 && countdownTimer_)
            countdownTimer_->cancel();
    });
}

QCoro::Task<RecaptchaResult> AuthFormController::askCaptcha(std::string siteKey)
{
    if (captchaAsk_) {
        QCoro::Task<RecaptchaResult> asked = captchaAsk_(std::move(siteKey));
        co_return co_await std::move(asked);
    }
    if (!services_.launcher)
        throw std::runtime_error("账户服务未就绪");
    // A child of the page: leaving the page ends the captcha and its server.
    auto* session
        = new RecaptchaSession(std::move(siteKey), *services_.launcher, services_.captchaScriptHost, this);
    session->start();
    emit captchaRequested(session);
    // Leaving the page deletes the session while this coroutine waits; the guard is then null.
    // Nothing after the await may use a member of the page.
    QPointer<RecaptchaSession> guard(session);
    RecaptchaResult result = co_await session->result();
    if (guard)
        guard->deleteLater();
    co_return result;
}

QCoro::Task<> AuthFormController::runLoginSuccess()
{
    if (loginSuccess_) {
        QCoro::Task<> running = loginSuccess_();
        co_await std::move(running);
        // Returns without touching the page, which the handler may have removed.
        co_return;
    }
    emit loginSucceeded();
}

QCoro::Task<> AuthFormController::requestEmailCode(QString address, bool isForgetPassword)
{
    setSending(true);
    clearError();
    QPointer<AuthFormController> self(this);
    std::optional<QString> error;
    try {
        // Stays empty when no captcha is needed, and sendEmailVerify() then leaves
        // "recaptcha_data" out.
        std::optional<std::string> token;
        if (captchaNeeded_) {
            const RecaptchaResult captcha = co_await askCaptcha(siteKey_);
            if (!self)
                co_return;
            if (!captcha.success) {
                // The dialog said why; the page says nothing more.
                setSending(false);
                co_return;
            }
            token = captcha.token;
        }
        QCoro::Task<ApiResponse> request
            = userApi().sendEmailVerify(address.toStdString(), std::move(token), isForgetPassword);
        const ApiResponse response = co_await std::move(request);
        if (!self)
            co_return;
        if (response.success) {
            // Must come before setSending(false) below: with the countdown already at 60, the
            // button never becomes enabled in between.
            startCountdown();
            emit snackRequested(QString::fromUtf8(kCodeSentText), 5000, QStringLiteral("success"));
        } else {
            error = messageOr(response.message, "发送验证码失败");
        }
    } catch (const std::exception& failure) {
        error = QStringLiteral("发送验证码出错: ") + QString::fromUtf8(failure.what());
    }
    // Covers the catch path too, since a failure can also arrive after the page has gone.
    if (!self)
        co_return;
    if (error)
        setErrorText(*error);
    setSending(false);
}

} // namespace quenzit
