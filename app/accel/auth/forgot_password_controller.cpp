/*
 * Runs the password recovery page as coroutines: the invokable methods start them detached, and
 * each one reads the inputs, checks them and then awaits a service. The page can be destroyed
 * during a wait, so a QPointer is tested before members are used again. The loading flag keeps a
 * second reset from starting while one runs.
 */
#include "accel/auth/forgot_password_controller.h"

#include "accel/api/user_api.h"
#include "accel/auth/auth_validators.h"
#include "accel/auth/site_config_service.h"
#include "common/time/run_detached.h"
#include "common/time/sleep.h"

#include <chrono>
#include <exception>

namespace quenzit {

void ForgotPasswordController::start()
{
    runDetached(loadRecaptchaConfig());
}

void ForgotPasswordController::sendEmailCode()
{
    runDetached(requestCode());
}

void ForgotPasswordController::handleResetPassword()
{
    runDetached(resetPassword());
}

void ForgotPasswordController::setSuccessText(const QString& text)
{
    // A null and an empty QString compare equal, so clearing a text that is already empty emits
    // nothing.
    if (successText_ == text)
        return;
    successText_ = text;
    emit successTextChanged();
}

QCoro::Task<> ForgotPasswordController::loadRecaptchaConfig()
{
    if (!services_.siteConfig)
        co_return;
    // A configuration that is already held is copied at once, without a fetch.
    if (services_.siteConfig->hasConfig()) {
        copyCaptchaSettings();
        co_return;
    }
    // Until the fetch ends the page asks no captcha.
    QPointer<ForgotPasswordController> self(this);
    co_await services_.siteConfig->fetchConfig();
    if (self)
        copyCaptchaSettings();
}

QCoro::Task<> ForgotPasswordController::requestCode()
{
    if (!codeButtonEnabled())
        co_return;
    // The check uses the trimmed address because that is the one sent; an input of spaces is
    // refused here as empty.
    const QString address = trimmedField(QStringLiteral("email"));
    if (address.isEmpty() || !address.contains(u'@')) {
        setErrorText(QStringLiteral("请输入有效的邮箱地址"));
        co_return;
    }
    co_await requestEmailCode(address, true);
}

QCoro::Task<> ForgotPasswordController::resetPassword()
{
    if (loading())
        co_return;
    const QString password = field(QStringLiteral("password"));
    // The four checks run before the call, so one attempt yields a message for each bad input, not
    // just the first.
    if (!applyFieldErrors({{QStringLiteral("email"), auth_validators::email(field(QStringLiteral("email")))},
            {QStringLiteral("code"), auth_validators::code(field(QStringLiteral("code")))},
            {QStringLiteral("password"), auth_validators::password(password, QStringLiteral("请输入新密码"))},
            {QStringLiteral("confirm"),
                auth_validators::confirmation(
                    field(QStringLiteral("confirm")), password, QStringLiteral("请确认新密码"))}}))
        co_return;
    setLoading(true);
    clearError();
    setSuccessText(QString());
    QPointer<ForgotPasswordController> self(this);
    // Lives in the coroutine frame, not in the page, so the catch block can fill it even when the
    // page is already gone.
    std::optional<QString> error;
    try {
        QCoro::Task<ApiResponse> request
            = userApi().resetPassword(trimmedField(QStringLiteral("email")).toStdString(),
                trimmedField(QStringLiteral("code")).toStdString(), password.toStdString());
        const ApiResponse response = co_await std::move(request);
        if (!self)
            co_return;
        if (response.success) {
            setSuccessText(QString::fromUtf8(kResetDoneText));
            // The button keeps spinning while the text shows.
            if (services_.timers)
                co_await sleepFor(*services_.timers, std::chrono::seconds(2));
            // The page may have been closed during the two seconds, so the earlier test no longer
            // counts.
            if (!self)
                co_return;
            emit popRequested();
        } else {
            error = messageOr(response.message, "重置密码失败，请重试");
        }
    } catch (const std::exception& failure) {
        error = QStringLiteral("重置密码出错: ") + QString::fromUtf8(failure.what());
    }
    // Also reached after popRequested, whose receivers may have destroyed the page.
    if (!self)
        co_return;
    if (error)
        setErrorText(*error);
    setLoading(false);
}

} // namespace quenzit
