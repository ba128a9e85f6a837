#include "core/actions/apply_failure.h"

#include "core/config/real_profile.h"
#include "core/config/script_evaluation.h"
#include "l10n/app_localizations.h"
#include "models/profile/rule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quenzit {

namespace {

QString profileFileText(ProfileFileError::Kind kind, const QString& path)
{
    const AppLocalizations texts;
    const QString shown = QDir::toNativeSeparators(path);
    return kind == ProfileFileError::Kind::missing ? texts.profileFileMissing(shown)
                                                   : texts.profileFileUnreadable(shown);
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

ProfileFileError::ProfileFileError(Kind kind, const QString& path)
    : ShownError(profileFileText(kind, path),
        (kind == Kind::missing ? "missing profile file " : "unreadable profile file ")
            + QDir::toNativeSeparators(path).toStdString())
    , m_kind(kind)
{ }

void checkProfileFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw ProfileFileError(ProfileFileError::Kind::missing, path);
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw ProfileFileError(ProfileFileError::Kind::unreadable, path);
}

ApplyFailure describeApplyFailure(std::exception_ptr error)
{
    const AppLocalizations texts;
    ApplyFailure failure;
    try {
        std::rethrow_exception(error);
    } catch (const ToldError& told) {
        failure.told = true;
        failure.logged = told.what();
    } catch (const ShownError& shown) {
        // Written for the user already (a profile file that is not there, a silent kernel).
        failure.reason = fromStd(shown.what());
        failure.logged = std::string(shown.what()) + " (" + shown.detail() + ")";
    } catch (const ScriptError& script) {
        failure.reason = texts.applyScriptFailed(fromStd(script.what()));
    } catch (const ConfigRefusedError& refused) {
        failure.reason = texts.configRefused(fromStd(refused.what()));
    } catch (const CoreError& parse) {
        // The kernel could not parse the profile's file.
        failure.reason = texts.profileFileInvalid(fromStd(parse.what()));
    } catch (const ScriptTypeError& script) {
        // What `main` returned is the script's fault, not the profile's.
        failure.reason = texts.applyScriptFailed(fromStd(script.what()));
    } catch (const ConfigTypeError& shape) {
        failure.reason = texts.profileFileInvalid(fromStd(shape.what()));
    } catch (const RuleTextError& rule) {
        failure.reason = texts.profileFileInvalid(fromStd(rule.what()));
    } catch (const std::exception& other) {
        failure.reason = texts.applyFailed(fromStd(other.what()));
    } catch (...) {
        failure.reason = texts.applyFailed(QStringLiteral("unknown error"));
    }
    if (failure.logged.empty())
        failure.logged = failure.reason.toStdString();
    return failure;
}

QString applyFailureMessage(const ApplyFailure& failure, ApplyEnd end)
{
    const AppLocalizations texts;
    switch (end) {
    case ApplyEnd::previousKept:
        return texts.previousConfigKept(failure.reason);
    case ApplyEnd::notConnected:
        return texts.startFailedNotConnected(failure.reason);
    case ApplyEnd::plain:
        break;
    }
    return failure.reason;
}

} // namespace quenzit
