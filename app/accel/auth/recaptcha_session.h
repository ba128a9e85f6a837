#pragma once

#include "accel/auth/recaptcha_result.h"
#include "common/time/completer.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace quenzit {

class RecaptchaServer;
class UrlLauncher;

// One captcha request, the state behind the captcha dialog: it serves the captcha page on
// loopback, opens it in the browser and waits for the token. It ends once, with the first token
// or with the user's "取消"; the server goes when it ends. Destroying an open session cancels it.
class RecaptchaSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool waiting READ waiting NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool finished READ isFinished NOTIFY finished)

public:
    static constexpr const char* kBrowserFailedText = "无法打开浏览器";
    static constexpr const char* kStartFailedPrefix = "启动验证服务失败: ";

    RecaptchaSession(
        std::string siteKey, UrlLauncher& launcher, std::string scriptHost, QObject* parent = nullptr);
    ~RecaptchaSession() override;

    // Binds the server and opens its page; a failure shows as the error text.
    void start();
    // "取消": ends with the failure "用户取消验证".
    Q_INVOKABLE void cancel();

    bool waiting() const { return waiting_; }
    QString errorText() const { return errorText_; }
    bool isFinished() const { return result_.isCompleted(); }
    // The bound port; 0 when none is bound.
    quint16 port() const;
    const std::string& siteKey() const { return siteKey_; }

    QCoro::Task<RecaptchaResult> result() const { return result_.future(); }

signals:
    void stateChanged();
    void finished();

private:
    void fail(QString text);
    void finish(RecaptchaResult result);
    void closeServer(bool force);

    std::string siteKey_;
    UrlLauncher& launcher_;
    std::string scriptHost_;
    RecaptchaServer* server_ = nullptr;
    bool waiting_ = true;
    QString errorText_;
    Completer<RecaptchaResult> result_;
};

} // namespace quenzit
