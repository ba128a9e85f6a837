#pragma once

#include "accel/auth/auth_form_controller.h"

#include <QStringList>

namespace quenzit {

// The registration page. Inputs "email" (the whole address, or only the user name when the
// service limits the domains), "password", "confirm", "code" and "invite". The page waits for the
// site configuration, then asks only what it demands.
class RegisterController : public AuthFormController {
    Q_OBJECT
    Q_PROPERTY(bool configLoading READ configLoading NOTIFY siteConfigChanged)
    Q_PROPERTY(bool emailVerify READ emailVerify NOTIFY siteConfigChanged)
    Q_PROPERTY(bool inviteRequired READ inviteRequired NOTIFY siteConfigChanged)
    Q_PROPERTY(QStringList suffixes READ suffixes NOTIFY siteConfigChanged)
    Q_PROPERTY(
        QString selectedSuffix READ selectedSuffix WRITE setSelectedSuffix NOTIFY selectedSuffixChanged)

public:
    using AuthFormController::AuthFormController;

    // Fetches the site configuration and copies its settings (the page calls it once it shows).
    Q_INVOKABLE void start();
    Q_INVOKABLE void sendEmailCode();
    Q_INVOKABLE void handleRegister();

    QCoro::Task<> loadSiteConfig();
    QCoro::Task<> requestCode();
    QCoro::Task<> registerAccount();

    // The trimmed first input, followed by "@" and the picked domain when there is a list.
    QString fullEmail() const;

    bool configLoading() const { return configLoading_; }
    bool emailVerify() const { return emailVerify_; }
    bool inviteRequired() const { return inviteRequired_; }
    QStringList suffixes() const { return suffixes_; }
    QString selectedSuffix() const { return selectedSuffix_; }
    void setSelectedSuffix(const QString& suffix);

signals:
    void selectedSuffixChanged();

private:
    bool configLoading_ = true;
    bool emailVerify_ = true;
    bool inviteRequired_ = false;
    QStringList suffixes_;
    QString selectedSuffix_;
};

} // namespace quenzit
