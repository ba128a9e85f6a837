/*
 * Drives the registration page: it copies the site configuration, requests an e-mail code and
 * submits the account. The three invokable methods start their coroutines detached, so a coroutine
 * can outlive the controller; one that uses members after a co_await therefore tests a QPointer to
 * the controller first. loadSiteConfig() fills the settings that decide what requestCode() and
 * registerAccount() demand, and both take the address from fullEmail(). registerAccount() holds
 * the loading flag from passed validation until it ends.
 */
#include "accel/auth/register_controller.h"

#include "accel/api/user_api.h"
#include "accel/auth/auth_validators.h"
#include "accel/auth/site_config_service.h"
#include "common/time/run_detached.h"

#include <exception>

namespace quenzit {

void RegisterController::start()
{
    runDetached(loadSiteConfig());
}

void RegisterController::sendEmailCode()
{
    runDetached(requestCode());
}

void RegisterController::handleRegister()
{
    runDetached(registerAccount());
}

QCoro::Task<> RegisterController::loadSiteConfig()
{
    QPointer<RegisterController> self(this);
    // Without a service the members keep their initial values: a code is demanded, an invitation
    // is not and no domain list applies.
    if (services_.siteConfig) {
        // The returned bool is not needed: after a failed fetch the getters answer from the
        // configuration held before, or from their defaults.
        co_await services_.siteConfig->fetchConfig();
        if (!self)
            co_return;
        const SiteConfigService& config = *services_.siteConfig;
        emailVerify_ = config.isEmailVerify();
        inviteRequired_ = config.isInviteForce();
        suffixes_.clear();
        for (const auto& suffix : config.emailWhitelist())
            suffixes_ << QString::fromStdString(suffix);
        captchaNeeded_ = config.needRecaptcha();
        siteKey_ = config.recaptchaSiteKey();
        // Each load picks the first domain again, over an earlier choice. With an empty list the
        // old selection stays, but fullEmail() then ignores it.
        if (!suffixes_.isEmpty())
            setSelectedSuffix(suffixes_.constFirst());
    }
    // Reached after a failed fetch too, so the page does not stay in its loading state.
    configLoading_ = false;
    emit siteConfigChanged();
}

void RegisterController::setSelectedSuffix(const QString& suffix)
{
    if (selectedSuffix_ == suffix)
        return;
    selectedSuffix_ = suffix;
    emit selectedSuffixChanged();
}

QString RegisterController::fullEmail() const
{
    const QString text = trimmedField(QStringLiteral("email"));
    if (!suffixes_.isEmpty() && !selectedSuffix_.isEmpty())
        return text + u'@' + selectedSuffix_;
    return text;
}

QCoro::Task<> RegisterController::requestCode()
{
    if (!codeButtonEnabled())
        co_return;
    const QString address = fullEmail();
    if (!suffixes_.isEmpty()) {
        if (trimmedField(QStringLiteral("email")).isEmpty()) {
            setErrorText(QStringLiteral("请输入邮箱用户名"));
            co_return;
        }
    } else if (address.isEmpty() || !address.contains(u'@')) {
        setErrorText(QStringLiteral("请输入有效的邮箱地址"));
        co_return;
    }
    co_await requestEmailCode(address, false);
}

QCoro::Task<> RegisterController::registerAccount()
{
    if (loading())
        co_return;
    const QString password = field(QStringLiteral("password"));
    const QString email = field(QStringLiteral("email"));
    // The e-mail input is checked for what it holds: a whole address without a domain list, only
    // the user name with one.
    std::map<QString, std::optional<QString>> errors {
        {QStringLiteral("email"),
            suffixes_.isEmpty() ? auth_validators::email(email) : auth_validators::emailUserName(email)},
        {QStringLiteral("password"), auth_validators::password(password)},
        {QStringLiteral("confirm"),
            auth_validators::confirmation(field(QStringLiteral("confirm")), password)},
        {QStringLiteral("invite"),
            auth_validators::invitation(field(QStringLiteral("invite")), inviteRequired_)},
    };
    // Added only on demand; otherwise a code the user was never asked for would block the form.
    if (emailVerify_)
        errors[QStringLiteral("code")] = auth_validators::code(field(QStringLiteral("code")));
    if (!applyFieldErrors(errors))
        co_return;

    const QString address = fullEmail();
    // Set before the first co_await, so a second call made while this one waits stops at the
    // loading() test.
    setLoading(true);
    clearError();
    QPointer<RegisterController> self(this);
    std::optional<QString> error;
    try {
        std::optional<std::string> token;
        bool proceed = true;
        if (captchaNeeded_) {
            // Every registration asks anew: a code request's token is not used again.
            const RecaptchaResult captcha = co_await askCaptcha(siteKey_);
            if (!self)
                co_return;
            // A captcha that did not succeed skips the request and sets no error text; the form
            // just becomes usable again.
            proceed = captcha.success;
            if (proceed)
                token = captcha.token;
        }
        if (proceed) {
            std::optional<std::string> code;
            if (emailVerify_)
                code = trimmedField(QStringLiteral("code")).toStdString();
            QCoro::Task<ApiResponse> request = userApi().registerAccount(address.toStdString(),
                std::move(code), trimmedField(QStringLiteral("invite")).toStdString(), password.toStdString(),
                std::move(token));
            const ApiResponse response = co_await std::move(request);
            if (!self)
                co_return;
            if (response.success) {
                // The page goes first, so the gate's loading screen is what shows next; the
                // handler is taken before, as leaving may end the page.
                LoginSuccess handler = loginSuccessHandler();
                emit popRequested();
                // The handler is a local copy and can run even if the pop destroyed the
                // controller; the signal needs a living one.
                if (handler)
                    co_await handler();
                else if (self)
                    emit loginSucceeded();
                if (!self)
                    co_return;
            } else {
                error = messageOr(response.message, "注册失败，请重试");
            }
        }
    } catch (const std::exception& failure) {
        error = QStringLiteral("注册出错: ") + QString::fromUtf8(failure.what());
    }
    // An exception leaves the try block past its own checks, so the controller may be gone here as
    // well.
    if (!self)
        co_return;
    if (error)
        setErrorText(*error);
    setLoading(false);
}

} // namespace quenzit
