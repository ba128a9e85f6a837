/*
 * Fetches a subscription over HTTP and puts its body in place as a profile's configuration file,
 * with the kernel's acceptance as the gate. The update path reads the response headers into the
 * profile and hands the body to saveFile, which has a temporary copy checked before it replaces
 * the real file. The profile travels by value, so a caller gets the changed copy only when the
 * steps before it succeeded; failures leave as exceptions.
 */
#include "core/profiles/profile_extension.h"

#include "common/files/atomic_file.h"
#include "common/text/text_utils.h"
#include "common/utils.h"

#include <QFile>
#include <QFileInfo>

namespace quenzit {

namespace {

// Removes the temporary download whatever happens to it, accepted or not.
class TemporaryFileGuard {
public:
    explicit TemporaryFileGuard(QString path)
        : path_(std::move(path))
    { }
    ~TemporaryFileGuard() { QFile::remove(path_); }
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

private:
    QString path_;
};

std::optional<std::string> toStdText(const std::optional<QString>& text)
{
    return text ? std::optional(text->toStdString()) : std::nullopt;
}

} // namespace

ConfigRejectedError::ConfigRejectedError(const std::string& message, bool unanswered)
    : std::runtime_error(message)
    , unanswered_(unanswered)
{ }

ProfileExtension::ProfileExtension(
    const AppPath& paths, HttpClient& http, ConfigValidator& validator, const Clock& clock)
    : paths_(paths)
    , http_(http)
    , validator_(validator)
    , clock_(clock)
{ }

QCoro::Task<Profile> ProfileExtension::update(Profile profile)
{
    // A link from a web page or a QR code must not be able to import a local or embedded file.
    const QUrl address(QString::fromStdString(profile.url));
    const QString scheme = address.scheme().toLower();
    // Text without a scheme gives an empty one and is refused here too, before any request is
    // made.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw UnsupportedUrlError("Only http and https addresses can be downloaded: " + profile.url);
    const HttpResponse response = co_await http_.getBytes(address);
    const auto disposition = toStdText(response.header("content-disposition"));
    const auto userInfo = toStdText(response.header("subscription-userinfo"));

    // The id is the last candidate: a blank label and no usable header name leave profile 42
    // labelled "42".
    profile.label = takeFirstValid(
        profile.label, {utils().getFileNameForDisposition(disposition), std::to_string(profile.id)});
    profile.subscriptionInfo = SubscriptionInfo::formHString(userInfo);
    co_return co_await saveFile(std::move(profile), response.body);
}

QCoro::Task<Profile> ProfileExtension::saveFile(Profile profile, QByteArray bytes)
{
    // The download may carry credentials, so even its short-lived copy is private.
    const QString temporaryPath = paths_.tempFilePath();
    // Declared before the write, so a partly written file is removed as well when the write
    // throws.
    const TemporaryFileGuard removeTemporary(temporaryPath);
    writeNewPrivateFile(temporaryPath, bytes);

    // The answer has three states: none means the kernel was not heard, empty means accepted, and
    // other text is the reason for refusal.
    const std::optional<std::string> answer = co_await validator_.validateConfig(temporaryPath);
    if (!answer)
        throw ConfigRejectedError(unansweredValidationText, true);
    if (!answer->empty())
        throw ConfigRejectedError(*answer, false);

    // The bytes come from memory, so the temporary file is still the guard's to remove. Stamping
    // after the replacement means a returned date belongs to content already in place.
    replaceFileAtomically(paths_.getProfilePath(profile.id), bytes, true);
    profile.lastUpdateDate = QDateTime::fromMSecsSinceEpoch(clock_.epochMilliseconds());
    co_return profile;
}

QCoro::Task<std::optional<Profile>> ProfileExtension::checkAndUpdateAndCopy(Profile profile)
{
    // Only existence counts, so an empty file made by file() also prevents the download.
    if (QFileInfo::exists(paths_.getProfilePath(profile.id)) || profile.url.empty())
        co_return std::nullopt;
    co_return co_await update(std::move(profile));
}

QString ProfileExtension::file(const Profile& profile) const
{
    const QString path = paths_.getProfilePath(profile.id);
    if (!QFileInfo::exists(path)) {
        makeParentDirectories(path);
        QFile created(path);
        // NewOnly makes the open fail if the file appeared after the check above, so content
        // written meanwhile is not truncated.
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw FileError(
                "Could not create " + path.toStdString() + ": " + created.errorString().toStdString());
    }
    return path;
}

} // namespace quenzit
