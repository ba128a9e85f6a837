#pragma once

#include "common/files/app_path.h"
#include "common/http/http_client.h"
#include "common/time/clock.h"
#include "models/profile/config_validator.h"
#include "models/profile/profile.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace quenzit {

// The kernel did not accept a downloaded or imported configuration, or could not be asked. The
// message is the kernel's own reason when it gave one.
class ConfigRejectedError : public std::runtime_error {
public:
    // True when the kernel gave no answer at all (no connection, time-out).
    ConfigRejectedError(const std::string& message, bool unanswered);

    bool unanswered() const { return unanswered_; }

private:
    bool unanswered_;
};

// A profile address that is not an http or https URL; nothing is downloaded.
class UnsupportedUrlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Downloads a profile's subscription and stores configuration bytes as its file once the kernel has
// accepted them. Nothing here stores the profile record; callers store what these give back.
class ProfileExtension {
public:
    ProfileExtension(const AppPath& paths, HttpClient& http, ConfigValidator& validator,
        const Clock& clock = systemClock());

    // Downloads the URL, takes the label from "content-disposition" when the profile's own label is
    // blank, the quota from "subscription-userinfo", and saves the body. Raises on every failure;
    // then nothing was written. Any scheme but http and https raises UnsupportedUrlError.
    QCoro::Task<Profile> update(Profile profile);

    // Has the kernel validate the bytes, then replaces the profile's file with them and stamps the
    // profile with the time. A rejection, or no answer from the kernel, raises ConfigRejectedError
    // and leaves the file as it was. File-system failures raise FileError.
    QCoro::Task<Profile> saveFile(Profile profile, QByteArray bytes);

    // Downloads the profile again only when its file is missing and it has a URL; gives nothing
    // otherwise. Never creates the file itself.
    QCoro::Task<std::optional<Profile>> checkAndUpdateAndCopy(Profile profile);

    // The path of the profile's file, created empty (with its directories) when missing.
    QString file(const Profile& profile) const;

    static constexpr const char* unansweredValidationText
        = "The kernel could not check the configuration, so it was not saved";

private:
    const AppPath& paths_;
    HttpClient& http_;
    ConfigValidator& validator_;
    const Clock& clock_;
};

} // namespace quenzit
