#pragma once

#include "accel/auth/recaptcha_result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quenzit {

class SiteConfigService;
class Timer;
class TimerSource;
class UrlLauncher;
class UserApi;

// What the sign-in, registration and recovery pages work with. Pages made by QML take them from
// the installed account module; tests hand in their own.
struct AuthServices {
    UserApi* userApi = nullptr;
    SiteConfigService* siteConfig = nullptr;
    TimerSource* timers = nullptr;
    UrlLauncher* launcher = nullptr;
    std::string captchaScriptHost;

    // The installed account module's; all null before start-up installed one.
    static AuthServices installed();
};

// The state every auth page shares: the typed texts of its inputs, the messages shown under them
// after a submit, the busy flag, the error banner, and for the pages that send e-mail codes the
// code button with its 60-second countdown and the captcha asked before a request. A change of
// any input removes the banner. Work that outlives the page (a reply arriving after it went)
// changes nothing.
class AuthFormController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QVariantMap fields READ fields NOTIFY fieldsChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY codeButtonChanged)
    Q_PROPERTY(int countdown READ countdown NOTIFY codeButtonChanged)
    Q_PROPERTY(QString codeButtonText READ codeButtonText NOTIFY codeButtonChanged)
    Q_PROPERTY(bool codeButtonEnabled READ codeButtonEnabled NOTIFY codeButtonChanged)
    Q_PROPERTY(bool captchaNeeded READ captchaNeeded NOTIFY siteConfigChanged)

public:
    using CaptchaAsk = std::function<QCoro::Task<RecaptchaResult>(std::string siteKey)>;
    using LoginSuccess = std::function<QCoro::Task<>()>;

    static constexpr int kCountdownSeconds = 60;
    static constexpr const char* kCodeSentText = "验证码已发送，如未收到请检查垃圾邮件";

    explicit AuthFormController(QObject* parent = nullptr);
    AuthFormController(AuthServices services, QObject* parent = nullptr);
    ~AuthFormController() override;

    // The text of one input, as typed.
    Q_INVOKABLE void setField(const QString& name, const QString& value);
    Q_INVOKABLE QString field(const QString& name) const;

    bool loading() const { return loading_; }
    QString errorText() const { return errorText_; }
    QVariantMap fieldErrors() const { return fieldErrors_; }
    QVariantMap fields() const { return fields_; }
    bool sending() const { return sending_; }
    int countdown() const { return countdown_; }
    QString codeButtonText() const;
    bool codeButtonEnabled() const { return !sending_ && countdown_ <= 0; }
    bool captchaNeeded() const { return captchaNeeded_; }

    // Replaces how a captcha is asked (tests); by default a captcha session the page shows.
    void setCaptchaAsk(CaptchaAsk ask) { captchaAsk_ = std::move(ask); }
    // What a completed sign-in runs (the gate's); without one the page's signal tells it.
    void setLoginSuccess(LoginSuccess onLoginSuccess) { loginSuccess_ = std::move(onLoginSuccess); }
    const LoginSuccess& loginSuccessHandler() const { return loginSuccess_; }

    // The sent code's 60 s: lowered every second until 0 or until the page goes.
    void startCountdown();

signals:
    void loadingChanged();
    void errorTextChanged();
    void fieldErrorsChanged();
    void fieldsChanged();
    void codeButtonChanged();
    void siteConfigChanged();
    // A captcha to show as a dialog; it ends by itself when the page goes.
    void captchaRequested(QObject* session);
    // A snack bar: `kind` is "success", "error" or "info".
    void snackRequested(const QString& text, int durationMs, const QString& kind);
    // The page leaves the navigator.
    void popRequested();
    // A sign-in or registration completed and no handler was set.
    void loginSucceeded();

protected:
    // Sets the messages of the inputs; true when all are valid.
    bool applyFieldErrors(const std::map<QString, std::optional<QString>>& errors);
    void setLoading(bool value);
    void setErrorText(const QString& text);
    void setSending(bool value);
    void clearError();
    QString trimmedField(const QString& name) const { return field(name).trimmed(); }

    // The reply's message, or `fallback` when it has none.
    static QString messageOr(const std::optional<std::string>& message, const char* fallback);
    // Raises when no account module gives this page its services.
    UserApi& userApi() const;
    QCoro::Task<RecaptchaResult> askCaptcha(std::string siteKey);
    QCoro::Task<> runLoginSuccess();
    // Takes the captcha settings of the held site configuration.
    void copyCaptchaSettings();

    // The shared e-mail code request once the address is checked.
    QCoro::Task<> requestEmailCode(QString address, bool isForgetPassword);

    AuthServices services_;
    bool captchaNeeded_ = false;
    std::string siteKey_;

private:
    QVariantMap fields_;
    QVariantMap fieldErrors_;
    bool loading_ = false;
    QString errorText_;
    bool sending_ = false;
    int countdown_ = 0;
    std::unique_ptr<Timer> countdownTimer_;
    CaptchaAsk captchaAsk_;
    LoginSuccess loginSuccess_;
};

} // namespace quenzit
