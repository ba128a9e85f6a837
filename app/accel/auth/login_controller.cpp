/*
 * Runs one sign-in attempt: checks the inputs, sends the request and either runs the shared
 * success steps or shows an error. The loading flag is set before the first wait, so a second call
 * returns at once, and it is cleared at the end whether the attempt succeeded or failed.
 */
#include "accel/auth/login_controller.h"

#include "accel/api/user_api.h"
#include "accel/auth/auth_validators.h"
#include "common/time/run_detached.h"

#include <exception>

namespace quenzit {

void LoginController::handleLogin()
{
    runDetached(login());
}

QCoro::Task<> LoginController::login()
{
    if (loading())
        co_return;
    const QString password = field(QStringLiteral("password"));
    if (!applyFieldErrors({{QStringLiteral("email"), auth_validators::email(field(QStringLiteral("email")))},
            {QStringLiteral("password"), auth_validators::password(password)}}))
        co_return;
    setLoading(true);
    clearError();
    QPointer<LoginController> self(this);
    std::optional<QString> error;
    try {
        QCoro::Task<ApiResponse> request
            = userApi().login(trimmedField(QStringLiteral("email")).toStdString(), password.toStdString());
        const ApiResponse response = co_await std::move(request);
        if (!self)
            co_return;
        // The success steps are awaited inside the try block, so an exception from them is shown
        // as a sign-in error too.
        if (response.success)
            co_await runLoginSuccess();
        else
            error = messageOr(response.message, "登录失败，请重试");
    } catch (const std::exception& failure) {
        error = QStringLiteral("登录出错: ") + QString::fromUtf8(failure.what());
    }
    // Needed after the try block as well: the page can vanish during the success steps or before a
    // failure arrives.
    if (!self)
        co_return;
    if (error)
        setErrorText(*error);
    setLoading(false);
}

} // namespace quenzit
