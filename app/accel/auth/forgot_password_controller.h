#pragma once

#include "accel/auth/auth_form_controller.h"

namespace quenzit {

// The password recovery page. Inputs "email", "code", "password" and "confirm". A reset does not
// sign the user in: after the success text has shown for 2 s the page leaves, back to sign-in.
class ForgotPasswordController : public AuthFormController {
    Q_OBJECT
    Q_PROPERTY(QString successText READ successText NOTIFY successTextChanged)

public:
    static constexpr const char* kResetDoneText = "密码重置成功，请使用新密码登录";

    using AuthFormController::AuthFormController;

    // Takes the captcha settings of the held site configuration, or fetches one without waiting.
    Q_INVOKABLE void start();
    Q_INVOKABLE void sendEmailCode();
    Q_INVOKABLE void handleResetPassword();

    QCoro::Task<> loadRecaptchaConfig();
    QCoro::Task<> requestCode();
    QCoro::Task<> resetPassword();

    QString successText() const { return successText_; }

signals:
    void successTextChanged();

private:
    void setSuccessText(const QString& text);

    QString successText_;
};

} // namespace quenzit
