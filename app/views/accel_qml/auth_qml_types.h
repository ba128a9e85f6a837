#pragma once

#include "accel/auth/forgot_password_controller.h"
#include "accel/auth/login_controller.h"
#include "accel/auth/recaptcha_session.h"
#include "accel/auth/register_controller.h"

#include <QtQml/qqml.h>

namespace quenzit {

// The auth pages' controllers, made by the pages themselves; they take the installed account
// module's services.
struct LoginControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::LoginController)
    QML_NAMED_ELEMENT(LoginController)
};

struct RegisterControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::RegisterController)
    QML_NAMED_ELEMENT(RegisterController)
};

struct ForgotPasswordControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::ForgotPasswordController)
    QML_NAMED_ELEMENT(ForgotPasswordController)
};

struct AuthFormControllerForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::AuthFormController)
    QML_NAMED_ELEMENT(AuthFormController)
    QML_UNCREATABLE("the base of the auth pages' controllers")
};

// What the captcha dialog shows; a page's controller makes it.
struct RecaptchaSessionForeign {
    Q_GADGET
    QML_FOREIGN(quenzit::RecaptchaSession)
    QML_NAMED_ELEMENT(RecaptchaSession)
    QML_UNCREATABLE("made by the auth pages when a captcha is needed")
};

} // namespace quenzit
