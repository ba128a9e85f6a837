/*
 * Turns the exception of a failed apply into text. checkProfileFile raises the profile-file case
 * early; describeApplyFailure rethrows the exception it is given, sorts it by type and fills the
 * user's reason, the log line and the told flag; applyFailureMessage then words the reason by how
 * the apply ended. The helpers before them choose the sentences for script errors and for wrong
 * return values. Nothing is kept between calls.
 */
#include "core/actions/apply_failure.h"

#include "core/config/real_profile.h"
#include "core/config/script_evaluation.h"
#include "l10n/app_localizations.h"
#include "models/profile/rule.h"
#include "quenzit/text/one_line.h"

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

// A time limit in the unit it was given in.
QString durationText(std::uint64_t ms)
{
    const AppLocalizations texts;
    // 2000 reads as 2 seconds, while 1500 is not a whole number of seconds and stays 1500
    // milliseconds, so no figure is rounded.
    if (ms % 1000 == 0)
        return texts.scriptSeconds(qint64(ms / 1000));
    return texts.scriptMilliseconds(qint64(ms));
}

QString sizeText(std::uint64_t bytes)
{
    const AppLocalizations texts;
    constexpr std::uint64_t mib = std::uint64_t(1024) * 1024;
    // Same rule as for times: 67108864 is shown as 64 MiB, 1000000 as plain bytes.
    if (bytes % mib == 0)
        return texts.scriptMebibytes(qint64(bytes / mib));
    return texts.scriptBytes(qint64(bytes));
}

// What went wrong with an override script, naming it once, in the app's language; only the
// engine's text of an exception is the engine's own.
QString scriptFailureText(const ScriptError& error)
{
    const AppLocalizations texts;
    using Kind = ScriptError::Kind;
    // `figure()` changes its meaning with the kind: milliseconds for the two time limits, bytes
    // for the two size limits, otherwise the signal number, crash code or exit code.
    switch (error.kind()) {
    case Kind::thrown:
        return texts.applyScriptFailed(fromStd(error.text()));
    case Kind::thrownWithoutText:
        return texts.scriptThrewNothing();
    case Kind::processorTime:
        return texts.scriptOutOfProcessorTime(durationText(error.figure()));
    case Kind::stalled:
        return texts.scriptStalled(durationText(error.figure()));
    case Kind::memory:
        return texts.scriptOutOfMemory(sizeText(error.figure()));
    case Kind::resultSize:
        return texts.scriptResultTooLarge(sizeText(error.figure()));
    case Kind::notStarted:
        return texts.scriptEvaluatorNotStarted();
    case Kind::refused:
        return texts.scriptEvaluatorRefused();
    case Kind::unreadableAnswer:
        return texts.scriptAnswerUnreadable();
    case Kind::signal:
        return texts.scriptStoppedBySignal(QString::number(error.figure()));
    case Kind::crashCode:
        // Padded to eight upper-case hex digits: 3221225477 becomes 0xC0000005. The prefix is
        // joined on outside toUpper, which would turn its x into a capital.
        return texts.scriptStoppedByException(QStringLiteral("0x")
            + QString::number(error.figure(), 16).toUpper().rightJustified(8, QLatin1Char('0')));
    case Kind::exitCode:
        return texts.scriptStoppedWithExitCode(QString::number(error.figure()));
    }
    return texts.applyScriptFailed(fromStd(error.what()));
}

QString returnedText(const ScriptTypeError& error)
{
    const AppLocalizations texts;
    using Returned = ScriptTypeError::Returned;
    switch (error.returned()) {
    case Returned::undefined:
        return texts.scriptValueUndefined();
    case Returned::null:
        return texts.scriptValueNull();
    case Returned::function:
        return texts.scriptValueFunction();
    case Returned::number:
        return texts.scriptValueNumber();
    case Returned::string:
        return texts.scriptValueString();
    case Returned::boolean:
        return texts.scriptValueBoolean();
    case Returned::symbol:
        return texts.scriptValueSymbol();
    case Returned::bigint:
        return texts.scriptValueBigint();
    case Returned::otherPrimitive:
        return texts.scriptValuePrimitive();
    case Returned::array:
        return texts.scriptValueArray();
    case Returned::promise:
        return texts.scriptValuePromise();
    case Returned::notPlainObject:
        return texts.scriptValueNotPlain();
    case Returned::withoutJsonForm:
        return texts.scriptValueWithoutJson();
    case Returned::tooDeep:
        return texts.scriptValueTooDeep(error.depth());
    case Returned::unknown:
        break;
    }
    // Null text stands for a value with no description; scriptTypeText then picks the sentence
    // that names none.
    return {};
}

QString scriptTypeText(const ScriptTypeError& error)
{
    const QString returned = returnedText(error);
    const AppLocalizations texts;
    return returned.isEmpty() ? texts.scriptMainReturnedNoPlainObject() : texts.scriptMainReturned(returned);
}

} // namespace

// The first text is for the user, built in the app's language when the error is thrown; the second
// is a fixed English detail that describeApplyFailure puts in brackets in the log line.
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
    // A folder exists, so it gets past the first test and is caught here as unreadable. Opening is
    // the probe for permission; the file closes again when `file` goes out of scope.
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw ProfileFileError(ProfileFileError::Kind::unreadable, path);
}

ApplyFailure describeApplyFailure(std::exception_ptr error)
{
    const AppLocalizations texts;
    ApplyFailure failure;
    // Handlers are tried from the top, so a derived type must stand before its base:
    // ConfigRefusedError is a CoreError and would otherwise be blamed on the profile's file, and
    // std::exception has to come after the types derived from it. ProfileFileError has no handler
    // of its own; it lands in the ShownError one.
    try {
        // `error` must hold an exception: rethrowing a null pointer is undefined.
        std::rethrow_exception(error);
    } catch (const ToldError& told) {
        // `reason` stays empty here, so callers have to look at `told` before they build a
        // message.
        failure.told = true;
        failure.logged = told.what();
    } catch (const ShownError& shown) {
        // Written for the user already (a profile file that is not there, a silent kernel).
        failure.reason = fromStd(shown.what());
        failure.logged = std::string(shown.what()) + " (" + shown.detail() + ")";
    } catch (const ScriptError& script) {
        failure.reason = scriptFailureText(script);
        // The script's own text may hold line breaks, or lines that read as the client's: one
        // line, escaped as the log escapes every line (escaping it again there changes nothing).
        failure.logged = oneLine(script.what());
    } catch (const ScriptCancelled& cancelled) {
        // The client is going: nothing failed that the user would want to hear of.
        failure.told = true;
        failure.logged = cancelled.what();
    } catch (const ConfigRefusedError& refused) {
        failure.reason = texts.configRefused(fromStd(refused.what()));
    } catch (const CoreError& parse) {
        // The kernel could not parse the profile's file.
        failure.reason = texts.profileFileInvalid(fromStd(parse.what()));
    } catch (const ScriptTypeError& script) {
        // What `main` returned is the script's fault, not the profile's.
        failure.reason = scriptTypeText(script);
        failure.logged = oneLine(script.what());
    } catch (const ConfigTypeError& shape) {
        failure.reason = texts.profileFileInvalid(fromStd(shape.what()));
    } catch (const RuleTextError& rule) {
        failure.reason = texts.profileFileInvalid(fromStd(rule.what()));
    } catch (const std::exception& other) {
        failure.reason = texts.applyFailed(fromStd(other.what()));
    } catch (...) {
        failure.reason = texts.applyFailed(QStringLiteral("unknown error"));
    }
    // Branches that had nothing to add for the log left `logged` empty; the log then gets the
    // user's text.
    if (failure.logged.empty())
        failure.logged = failure.reason.toStdString();
    return failure;
}

QString applyFailureMessage(const ApplyFailure& failure, ApplyEnd end)
{
    const AppLocalizations texts;
    // `plain` adds no outcome and goes on to the bare reason below.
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
