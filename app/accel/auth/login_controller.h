#pragma once

#include "accel/auth/auth_form_controller.h"

namespace quenzit {

// The sign-in page: inputs "email" and "password", checked only when the sign-in runs.
class LoginController : public AuthFormController {
    Q_OBJECT

public:
    using AuthFormController::AuthFormController;

    // The primary button and Enter in the password input. Ignored while a sign-in runs.
    Q_INVOKABLE void handleLogin();
    // The address is sent trimmed, the password exactly as typed.
    QCoro::Task<> login();
};

} // namespace quenzit
