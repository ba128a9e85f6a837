/*
 * Drives the running client through starts and applies that go wrong, with an override script that
 * throws, a profile the kernel cannot parse or a kernel that is killed, and checks what the user
 * sees against what really happened. Each scenario is a list of steps handed to runSteps; a step
 * returns nothing when it holds and a sentence saying what was wrong when it does not. The
 * evidence comes from the client's output, the shell's log, the kernel's request log and the
 * window itself. Those logs keep growing, so steps note a count before they act and judge only
 * what came after it. The steps share these counts by reference and have to run in the order
 * listed.
 */
#include "failed_apply_session.h"

#include "app_run.h"
#include "l10n/app_localizations.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

namespace quenzit::road {

namespace {

// The script the user picks on the override page.
constexpr const char* kFailedThrowingScript = R"(function main(c){ throw new Error("boom"); })";
// One that takes a while first, as a script over a large profile on a busy machine does: long
// enough for a person, or a test, to see and act on a start under way.
constexpr const char* kFailedSlowThrowingScript = R"(function main(c){
    const end = Date.now() + 8000;
    while (Date.now() < end) {}
    throw new Error("boom");
})";
// One id is enough for whichever script body is seeded, since a scenario seeds a single script.
constexpr std::int64_t kFailedScriptId = 1700000000002;
// Scripts that take a while, as one over a large profile does, and then return the configuration
// as it came, or throw.
constexpr const char* kFailedSlowScript = R"(function main(c){
    const end = Date.now() + 6000;
    while (Date.now() < end) {}
    return c;
})";
// Busy for the same 6 s as the script above, so startDuringStartUpsApply has an equal window for
// pressing Start whether the script returns or throws.
constexpr const char* kFailedSlowThrowingSixScript = R"(function main(c){
    const end = Date.now() + 6000;
    while (Date.now() < end) {}
    throw new Error("boom");
})";

// Failure texts are built as std::string; the conversion gives UTF-8, so the Chinese words read
// from the home survive in them.
std::string failedText(const QString& text)
{
    return text.toStdString();
}

} // namespace

// Rebuilt from the whole of appOutput_ on each call, oldest first, so that a size taken earlier
// can serve as the mark after which new messages begin. The scenarios that restart the client rely
// on the first run's output staying in front of the second's.
QList<QByteArray> FailedApplySession::messages()
{
    collectOutput();
    QList<QByteArray> shown;
    const QByteArray prefix = "[APP] message: ";
    // One output line is one entry: "[APP] message: boom" gives "boom". A message that held a line
    // break would be cut to its first line here, so expected texts must be single lines.
    for (const QByteArray& line : appOutput_.split('\n')) {
        if (line.startsWith(prefix))
            shown << line.mid(prefix.size());
    }
    return shown;
}

// Replaces the shell's whole control file, which is why the log and proxy paths are written again
// beside the steps. `steps` is the inside of a JSON array: one object, or several separated by
// commas.
bool FailedApplySession::writeTray(const QByteArray& steps)
{
    QFile file(home_.filePath(QStringLiteral("shell.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The three values go in through one arg call, which replaces the markers in a single pass.
    // Chained calls would take a "%1" inside a path or a step for a marker of their own.
    file.write(QStringLiteral(R"({"log": "%1", "systemProxy": {"state": "%2"}, "tray": [%3]})")
                   .arg(home_.filePath(QStringLiteral("shell.log")),
                       home_.filePath(QStringLiteral("proxy.json")), QString::fromUtf8(steps))
                   .toUtf8());
    return true;
}

// Reads the shell's log from the start and keeps the latest entry about the tray. An empty or
// half-written line parses to an empty object and is passed over. Before the first drawing the
// result is an empty object, from which trayIcon gives an empty string and trayMenu an empty list.
QJsonObject FailedApplySession::lastTrayDrawing()
{
    QJsonObject last;
    for (const QByteArray& line : shellLog().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QStringLiteral("piece")).toString() == QLatin1String("tray"))
            last = entry;
    }
    return last;
}

QString FailedApplySession::trayIcon()
{
    return lastTrayDrawing().value(QStringLiteral("icon")).toString();
}

// The methods the kernel was asked, in order, from the `from`-th request on. With getIsInit,
// initClash and setupConfig logged, `from` 2 gives setupConfig alone, and 3 gives an empty list
// until another request arrives.
QStringList FailedApplySession::kernelMethods(qsizetype from)
{
    QStringList methods;
    for (const QByteArray& line : kernelRequests().split('\n')) {
        // The split leaves an empty piece after the last line break. Counted, it would turn three
        // requests into a size of 4, and a mark taken from that would skip the next request, which
        // lands at index 3.
        if (line.trimmed().isEmpty())
            continue;
        methods << QJsonDocument::fromJson(line).object().value(QStringLiteral("method")).toString();
    }
    return methods.mid(from);
}

QStringList FailedApplySession::trayMenu()
{
    const QJsonArray menu = lastTrayDrawing().value(QStringLiteral("menu")).toArray();
    QStringList labels;
    for (const QJsonValue& label : menu)
        labels << label.toString();
    return labels;
}

// Writes the script and the settings into the home before the client starts, then starts the
// account service and the client and signs in. It stops at the first failure and returns its text.
// The script is seeded but not chosen: the scenarios that need it pick it with pickScriptAndLeave.
std::optional<std::string> FailedApplySession::seedAndStart(bool autoRun, const char* scriptBody)
{
    if (!home_.isValid())
        return "no temporary home folder";
    // Used for its seeding only; the client itself is started by startApp below.
    const e2e::AppRun run(home_);
    Script script;
    script.id = kFailedScriptId;
    // The label is the same for the body that returns the configuration. The scenarios find the
    // script by its place in the list, "scriptCard0", not by this name.
    script.label = "throws";
    script.lastUpdateTime = QDateTime::currentDateTime();
    // A body passed in wins. Without one, auto-run gets the script that throws after 8 s, so that
    // the start can be seen under way, and the other scenarios get the one that throws at once.
    run.seedScript(script,
        scriptBody    ? scriptBody
            : autoRun ? kFailedSlowThrowingScript
                      : kFailedThrowingScript);
    Config config;
    config.appSettingProps.autoRun = autoRun;
    config.themeProps.themeMode = look_.dark ? ThemeMode::dark : ThemeMode::light;
    // The first value switches scaling on and is true for a scale other than 1: 1.25 gives {true,
    // 1.25}, while 1.0 gives {false, 1.0}.
    config.themeProps.textScale = TextScale {look_.textScale != 1.0, look_.textScale};
    config.appSettingProps.locale = look_.locale.toStdString();
    run.seedSettings(config);
    if (auto failure = startAccountService())
        return failure;
    if (auto failure = startApp())
        return failure;
    return signInAndApply();
}

// Goes to a page by its navigation item, so "profile" presses "accelNavItem_profile". It returns
// once the page shows, so the next press does not land on the page being left.
std::optional<std::string> FailedApplySession::toEntry(const QString& entry, const QString& page)
{
    if (auto failure = press(QStringLiteral("accelNavItem_") + entry))
        return "the entry " + failedText(entry) + ": " + *failure;
    if (auto failure = waitShown(page))
        return "the entry " + failedText(entry) + " does not show its page: " + *failure;
    return std::nullopt;
}

// Like toEntry, but `entry` is the control's full name. `page` may be any item that proves the
// page is open, as "scriptCard0" does for the list of scripts.
std::optional<std::string> FailedApplySession::open(const QString& entry, const QString& page)
{
    if (auto failure = press(entry))
        return failure;
    if (auto failure = waitShown(page))
        return "\"" + failedText(entry) + "\" does not open its page: " + *failure;
    return std::nullopt;
}

// Presses the power control and follows the effect outwards: the kernel's listener, then the
// system proxy, then the words on the home. The press is a toggle, so the client has to be in the
// opposite state and the home has to be showing. Whichever stage does not come is the one named in
// the failure.
std::optional<std::string> FailedApplySession::powerTo(bool on)
{
    const QByteArray method = on ? "\"startListener\"" : "\"stopListener\"";
    // Taken before the press, because the log may already hold the same request from an earlier
    // start. With one "startListener" logged before, the wait below needs a second.
    const qsizetype before = kernelRequests().count(method);
    if (auto failure = press(QStringLiteral("powerButton")))
        return failure;
    if (!eventually([&] { return kernelRequests().count(method) > before; }))
        return "the kernel never got " + method.toStdString();
    if (!eventually([&] { return systemProxyIs(on); }))
        return std::string("the system proxy is not ") + (on ? "set" : "cleared");
    // Compared word for word with what the home shows, so a client seeded with another language
    // would fail here although it had connected.
    const QString state = on ? QStringLiteral("已连接") : QStringLiteral("未连接");
    if (!eventually(
            [&] { return read(QStringLiteral("powerState"), QStringLiteral("text")).toString() == state; }))
        return "the power control does not read " + failedText(state) + " but "
            + failedText(read(QStringLiteral("powerState"), QStringLiteral("text")).toString());
    return std::nullopt;
}

// Passes when exactly one message came after the first `before` ones, it reads `text`, and the
// card showed it. `before` has to be taken ahead of the action that causes the message. The wait
// ends at the first message, so a caller that must rule out a later second one counts again
// afterwards.
std::optional<std::string> FailedApplySession::toldOnce(qsizetype before, const QByteArray& text)
{
    // Seen on the card while it is up (3 s), then in the log of what was shown.
    bool onCard = false;
    const bool told = eventually([&] {
        // Once seen, the card stays seen: the card and the log line need not be caught in the same
        // look, and the card may be gone by the time the line is read.
        onCard = onCard
            || read(QStringLiteral("statusText"), QStringLiteral("text")).toString().toUtf8() == text;
        return messages().size() > before && onCard;
    });
    const QList<QByteArray> now = messages();
    // Count and wording are judged before the wait's own result, as they say more about what went
    // wrong. With `before` at 2, three messages pass and four are reported as told 2 times. If
    // both are right and the wait still failed, the card is what was missing.
    if (now.size() != before + 1)
        return "told " + std::to_string(now.size() - before)
            + " times, not once: " + QByteArray(now.join('\n')).toStdString();
    if (now.back() != text)
        return "told \"" + now.back().toStdString() + "\", not \"" + text.toStdString() + "\"";
    if (!told)
        return "the card never showed \"" + text.toStdString() + "\"";
    return std::nullopt;
}

// Chooses the seeded script and goes back to the profile page. Leaving the override page is what
// sets off the apply, and this returns when the profile page shows, not when that apply has ended,
// so callers wait for its message or its output line themselves.
std::optional<std::string> FailedApplySession::pickScriptAndLeave()
{
    if (auto failure = toEntry(QStringLiteral("profile"), QStringLiteral("profilePage")))
        return failure;
    if (auto failure = open(QStringLiteral("supportOverwrite"), QStringLiteral("overwritePage")))
        return failure;
    if (auto failure = open(QStringLiteral("modeCard_script"), QStringLiteral("scriptCard0")))
        return failure;
    // The auto-run scenario comes here twice. On the second visit the script may already be the
    // chosen one, and then the page is left without pressing its card again.
    if (!read(QStringLiteral("scriptRadio"), QStringLiteral("isChosen")).toBool()) {
        if (auto failure = press(QStringLiteral("scriptCard0")))
            return failure;
        // The page is left only after the choice shows, since the apply that leaving sets off has
        // to run with this script.
        if (!eventually(
                [&] { return read(QStringLiteral("scriptRadio"), QStringLiteral("isChosen")).toBool(); }))
            return std::string("the script does not show as chosen");
    }
    if (auto failure = press(QStringLiteral("appBarBack")))
        return failure;
    return waitShown(QStringLiteral("profilePage"));
}

// Turns the profile into one that cannot be applied. "only words" is valid YAML but a plain text,
// not a mapping, which is the cause failureWhileHidden expects to be told. The client is not told
// of the change; it meets the file at its next apply.
std::optional<std::string> FailedApplySession::spoilProfileFile()
{
    const QDir profiles(e2e::AppRun(home_).appPaths().profilesPath());
    const QStringList files = profiles.entryList({QStringLiteral("*.yaml")}, QDir::Files);
    // With none there is nothing to spoil, and with several the one spoiled might not be the one
    // in use.
    if (files.size() != 1)
        return "the profiles folder holds " + std::to_string(files.size()) + " profiles";
    QFile file(profiles.filePath(files.front()));
    // Truncating drops the old configuration, and the write returns 11 for these 11 bytes, so zero
    // or less means nothing was written. The file is closed, and its content flushed, when `file`
    // goes out of scope.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("only words\n") <= 0)
        return std::string("cannot write the profile's file");
    return std::nullopt;
}

// A first run signs in with auto-run on and picks the throwing script; the second run then starts
// by itself and fails. Two applies fail in that second run, the start's own and the one after the
// subscription download, yet the user may be told once. The last step shows that this silence does
// not cover an apply the user asks for.
std::optional<RoadFailure> FailedApplySession::autoRunFailureToldOnce()
{
    // The bare cause. The user's own apply is told in just these words; the failed start is told
    // with "Not connected. " in front.
    const QByteArray failed = "The override script failed: Error: boom";
    qsizetype told = 0;
    qsizetype failures = 0;
    // The first run connected and set the system proxy; the log of it lasts.
    qsizetype proxySets = 0;
    // Counts the calls in the shell's log rather than reading the proxy's present state, so a
    // proxy set and cleared again between two looks is still noticed.
    const auto setProxy = [this] { return shellLog().count(R"("method":"StartProxy")"); };
    // The output is collected first because appOutput_ holds just what has been read from the
    // client so far; without that, a wait on this count would look at the same text again and
    // again.
    const auto applyFailures = [this] {
        collectOutput();
        return appOutput_.count("[APP] apply failed ===> ");
    };
    // The steps refer to the counts and lambdas above, which stay alive until runSteps returns.
    return runSteps(
        {
            {"signed in with auto-run on", [this] { return seedAndStart(true); }},
            {"a slow script that throws picked on the override page",
                [&]() -> std::optional<std::string> {
                    const qsizetype before = messages().size();
                    if (auto failure = pickScriptAndLeave())
                        return failure;
                    // It is enough here that the first run told something; the wording is checked
                    // after the restart. Waiting for it keeps the first run's failure ahead of the
                    // marks taken for the second.
                    if (!eventually([&] { return messages().size() > before; }))
                        return std::string("leaving the page told nothing");
                    return std::nullopt;
                }},
            {"started again: start-up's start shows as under way",
                [&]() -> std::optional<std::string> {
                    if (auto failure = waitExit())
                        return failure;
                    // The marks are set between the two runs, when the first has ended and can add
                    // nothing more. If it told one message, `told` is 1 and the second run has to
                    // bring the count to exactly 2.
                    told = messages().size();
                    failures = applyFailures();
                    proxySets = setProxy();
                    if (auto failure = startApp())
                        return failure;
                    if (auto failure = waitShown(QStringLiteral("powerButton")))
                        return failure;
                    // The script takes 8 s: the start is under way until it throws.
                    const bool underWay = eventually([&] {
                        // Both places have to agree in the same look: the home says it is
                        // connecting and the tray already offers Stop.
                        return read(QStringLiteral("powerState"), QStringLiteral("text")).toString()
                            == QStringLiteral("正在连接")
                            && trayMenu().contains(QStringLiteral("Stop"));
                    });
                    if (!underWay)
                        return "the start does not show as under way: the home reads "
                            + failedText(
                                read(QStringLiteral("powerState"), QStringLiteral("text")).toString())
                            + ", the tray offers " + failedText(trayMenu().join(QLatin1String(", ")));
                    // The state file answers for this moment, the count for the whole time since
                    // the restart. Either one alone would miss a case.
                    if (systemProxyIs(true) || setProxy() > proxySets)
                        return std::string("the system proxy is set before the kernel has a configuration");
                    return shot(QStringLiteral("start-under-way"));
                }},
            {"not connected, told once, also after the subscription download's apply",
                [&]() -> std::optional<std::string> {
                    if (auto failure = toldOnce(told, "Not connected. " + failed))
                        return failure;
                    if (!eventually([&] {
                            return read(QStringLiteral("powerState"), QStringLiteral("text")).toString()
                                == QStringLiteral("未连接")
                                && trayMenu().contains(QStringLiteral("Start"));
                        }))
                        return std::string("the home and the tray do not read not connected");
                    // Start-up's apply and the one after the subscription download both fail.
                    if (!eventually([&] { return applyFailures() >= failures + 2; }))
                        return "the subscription download's apply never ended: "
                            + std::to_string(applyFailures() - failures) + " failed since the start";
                    // Counted again now that both applies have failed, since toldOnce returned at
                    // the first message and could not see one told for the second.
                    if (messages().size() != told + 1)
                        return "told " + std::to_string(messages().size() - told)
                            + " times, not once: " + QByteArray(messages().join('\n')).toStdString();
                    if (systemProxyIs(true) || setProxy() > proxySets)
                        return std::string("the system proxy was set");
                    // Moves the mark past the start's message, so the next step counts just the
                    // answer to the user's own apply.
                    told = messages().size();
                    return std::nullopt;
                }},
            {"the override page left again: the user's own apply is answered",
                [&]() -> std::optional<std::string> {
                    if (auto failure = pickScriptAndLeave())
                        return failure;
                    return toldOnce(told, failed);
                }},
        },
        QStringLiteral("failed-apply-at-failure"));
}

// Connects, kills the kernel and starts again from the tray. The successor is made to wait 3 s
// before it connects, which leaves time to see that the client shows the start at once instead of
// after the kernel is up. The request log then shows whether the kernel was brought up and
// configured a single time.
std::optional<RoadFailure> FailedApplySession::startAfterTheKernelsLoss()
{
    qsizetype requests = 0;
    const auto words
        = [this] { return read(QStringLiteral("powerState"), QStringLiteral("text")).toString(); };
    return runSteps(
        {
            {"signed in", [this] { return seedAndStart(); }},
            {"connected from the home's power control", [this] { return powerTo(true); }},
            {"the kernel killed: told once, not connected",
                [&]() -> std::optional<std::string> {
                    const qsizetype told = messages().size();
                    // The kernel is killed by its process id, so exactly one child has to be
                    // found; with two, the wrong one might be hit and the client might lose
                    // nothing.
                    const std::vector<qint64> kernels = e2e::kernelChildren(app_.processId());
                    if (kernels.size() != 1)
                        return std::to_string(kernels.size()) + " kernels";
                    // The next kernel waits 3 s before it connects.
                    QJsonObject kernelScript = kernelScript_;
                    // Named again because the control file is replaced whole. The successor has to
                    // write to the same log, or kernelMethods would never show its requests.
                    kernelScript[QStringLiteral("requestLog")]
                        = home_.filePath(QStringLiteral("kernel-requests.log"));
                    kernelScript[QStringLiteral("connectDelayMs")] = 3000;
                    // Written before the kill, so the delay is in place however soon the next
                    // kernel is started.
                    e2e::writeRunFile(home_.filePath(QStringLiteral("kernel.json")),
                        QJsonDocument(kernelScript).toJson(QJsonDocument::Compact));
                    ::kill(pid_t(kernels.front()), SIGKILL);
                    if (auto failure = toldOnce(told, AppLocalizations().coreStopped().toUtf8()))
                        return failure;
                    if (!eventually([&] { return words() == QStringLiteral("未连接"); }))
                        return "the home reads " + failedText(words());
                    return std::nullopt;
                }},
            {"Start in the tray: connecting at once, before the new kernel is up",
                [&]() -> std::optional<std::string> {
                    // The old kernel is dead by now, so whatever is logged from this index on was
                    // sent to its successor.
                    requests = kernelMethods().size();
                    if (!writeTray(R"({"id": 1, "choose": "toggleStart"})"))
                        return std::string("cannot write the tray's steps");
                    // Kept apart from the wait's result: the look that finds the start shown ends
                    // the wait, and `late` says whether it was shown too late.
                    std::optional<std::string> late;
                    if (!eventually([&] {
                            if (words() != QStringLiteral("正在连接")
                                || !trayMenu().contains(QStringLiteral("Stop")))
                                return false;
                            // The display is read first and the requests after it. An empty list
                            // therefore proves that the start was shown before the new kernel was
                            // asked anything.
                            if (!kernelMethods(requests).isEmpty())
                                late = "shown only once the new kernel was asked "
                                    + kernelMethods(requests).join(QLatin1String(", ")).toStdString();
                            return true;
                        }))
                        return "the home reads " + failedText(words()) + ", the tray offers "
                            + trayMenu().join(QLatin1String(", ")).toStdString();
                    return late;
                }},
            {"connected on one restart",
                [&]() -> std::optional<std::string> {
                    if (!eventually([&] {
                            return words() == QStringLiteral("已连接") && systemProxyIs(true)
                                && trayIcon().contains(QLatin1String("status_2"));
                        }))
                        return "never connected: the home reads " + failedText(words())
                            + "; the kernel was sent "
                            + kernelMethods(requests).join(QLatin1String(", ")).toStdString();
                    const QStringList sent = kernelMethods(requests);
                    // A second "getIsInit" would mean a second bring-up, a second "setupConfig"
                    // another load. The count is tested first, and an empty list fails it with 0,
                    // so front() is not reached without an element.
                    if (sent.count(QStringLiteral("getIsInit")) != 1
                        || sent.front() != QStringLiteral("getIsInit")
                        || sent.count(QStringLiteral("setupConfig")) != 1)
                        return "the new kernel was sent " + sent.join(QLatin1String(", ")).toStdString();
                    // The requests alone would not show a spare kernel that was started and never
                    // asked anything.
                    if (e2e::kernelChildren(app_.processId()).size() != 1)
                        return std::string("not one kernel");
                    return std::nullopt;
                }},
        },
        QStringLiteral("kernel-loss-failure"));
}

// Start is pressed in the tray while start-up's own apply is still running its 6 s script. The
// start has to wait for that apply and share its result, not run the script again. With a script
// that returns, the client connects after one load; with one that throws, it ends not connected
// and tells it once. In both variants nothing may look connected before the kernel is asked to
// listen.
std::optional<RoadFailure> FailedApplySession::startDuringStartUpsApply(bool scriptThrows)
{
    const QByteArray notConnected = "Not connected. The override script failed: Error: boom";
    // Where the second run's requests, messages and drawings begin.
    qsizetype requests = 0;
    qsizetype told = 0;
    qsizetype failures = 0;
    qsizetype proxySets = 0;
    const auto setProxy = [this] { return shellLog().count(R"("method":"StartProxy")"); };
    const auto applyFailures = [this] {
        collectOutput();
        return appOutput_.count("[APP] apply failed ===> ");
    };
    // Reads `requests` at the time of the call, so it counts from the restart once the third step
    // has set that mark.
    const auto sinceRestart = [&](const QString& method) { return kernelMethods(requests).count(method); };
    return runSteps(
        {
            {"signed in, auto-run off",
                [&] {
                    return seedAndStart(
                        false, scriptThrows ? kFailedSlowThrowingSixScript : kFailedSlowScript);
                }},
            {"the slow script picked on the override page",
                [&]() -> std::optional<std::string> {
                    const qsizetype setups = appOutput_.count("[APP] setup ===> ");
                    if (auto failure = pickScriptAndLeave())
                        return failure;
                    // Leaving the page applies; the script's choice is stored by then.
                    if (!eventually([&] {
                            // Collecting inside the wait is what lets it see the new line; the
                            // count before the page was left is the one it has to pass.
                            collectOutput();
                            return appOutput_.count("[APP] setup ===> ") > setups;
                        }))
                        return std::string("leaving the page applied nothing");
                    return std::nullopt;
                }},
            {"started again: Start in the tray while start-up's apply runs the script",
                [&]() -> std::optional<std::string> {
                    if (auto failure = waitExit())
                        return failure;
                    // All four marks are taken while no client runs, so the first run's requests,
                    // messages, failures and proxy calls cannot be mistaken for the second's.
                    requests = kernelMethods().size();
                    told = messages().size();
                    failures = applyFailures();
                    proxySets = setProxy();
                    if (auto failure = startApp())
                        return failure;
                    // The apply has asked the kernel to parse the profile: the script runs now.
                    if (!eventually([&] { return sinceRestart(QStringLiteral("getConfig")) > 0; }))
                        return "start-up applied nothing: "
                            + kernelMethods(requests).join(QLatin1String(", ")).toStdString();
                    // Pressed after "getConfig" was seen, which puts the press inside the script's
                    // 6 s. Earlier, it might come before start-up's apply had begun.
                    if (!writeTray(R"({"id": 1, "choose": "toggleStart"})"))
                        return std::string("cannot write the tray's steps");
                    if (!eventually([&] { return trayMenu().contains(QStringLiteral("Stop")); }))
                        return "the tray never offered Stop: "
                            + trayMenu().join(QLatin1String(", ")).toStdString();
                    // Read after the tray: the press landed while the apply still ran.
                    if (sinceRestart(QStringLiteral("setupConfig")) > 0 || applyFailures() > failures)
                        return std::string("the press landed after start-up's apply had ended");
                    return waitShown(QStringLiteral("powerButton"));
                }},
            {"connected only once the kernel listens, the script run once",
                [&]() -> std::optional<std::string> {
                    // Each look reads what the user sees first and the kernel's requests after it:
                    // a connection shown with no listener asked for yet was shown before one.
                    std::optional<std::string> early;
                    // Returns what looked connected, or an empty string when nothing did. One sign
                    // out of three is enough: the home's word, the tray's icon or a proxy call
                    // since the restart.
                    const auto looksConnected = [&] {
                        const QString words
                            = read(QStringLiteral("powerState"), QStringLiteral("text")).toString();
                        const QString icon = trayIcon();
                        const bool proxySet = setProxy() > proxySets;
                        // Any icon other than "status_1" counts as looking connected, an empty one
                        // included. The step before has waited for the tray's menu, so a drawing
                        // exists by now.
                        if (words == QStringLiteral("已连接") || !icon.contains(QLatin1String("status_1"))
                            || proxySet)
                            return "the home reads " + failedText(words) + ", the tray's icon is "
                                + failedText(icon) + (proxySet ? ", the system proxy set" : "");
                        return std::string();
                    };
                    // Waits for `until` while checking in each look that nothing appears connected
                    // too soon. It also returns true as soon as `early` is set, so a true result
                    // is not yet a success and callers test `early` next.
                    const auto watch = [&](const std::function<bool()>& until) {
                        return eventually([&] {
                            const std::string shown = looksConnected();
                            // The first early sight is kept and later ones do not replace it. Once
                            // "startListener" has been requested, looking connected is no longer
                            // an offence.
                            if (!early && !shown.empty()
                                && sinceRestart(QStringLiteral("startListener")) == 0)
                                early = shown + " before the kernel was asked to listen";
                            return early || until();
                        });
                    };
                    if (scriptThrows) {
                        if (!watch([&] { return messages().size() > told; }))
                            return std::string("nothing was told");
                        if (early)
                            return early;
                        // The apply after the subscription download fails alike and says nothing.
                        if (!watch([&] { return applyFailures() >= failures + 2; }))
                            return "the subscription download's apply never ended: "
                                + std::to_string(applyFailures() - failures) + " failed since the start";
                        if (early)
                            return early;
                        // Comparing the whole list settles number and wording together: a second
                        // message, even the same one, makes it differ.
                        const QList<QByteArray> shown = messages().mid(told);
                        if (shown != QList<QByteArray> {notConnected})
                            return "told " + QByteArray(shown.join(" | ")).toStdString()
                                + ", not once: " + notConnected.toStdString();
                        if (!eventually([&] {
                                return read(QStringLiteral("powerState"), QStringLiteral("text")).toString()
                                    == QStringLiteral("未连接")
                                    && trayMenu().contains(QStringLiteral("Start"));
                            }))
                            return std::string("the home and the tray do not read not connected");
                        const QStringList sent = kernelMethods(requests);
                        // A failed start may have opened the listener or not. None and none
                        // passes, one started and one stopped passes, one started and none stopped
                        // is a listener left behind.
                        if (sent.count(QStringLiteral("startListener"))
                            > sent.count(QStringLiteral("stopListener")))
                            return "a listener is left running: "
                                + sent.join(QLatin1String(", ")).toStdString();
                        if (setProxy() > proxySets || systemProxyIs(true))
                            return std::string("the system proxy was set");
                        return std::nullopt;
                    }
                    // All four signs have to hold in the same look, so a state that passes by on
                    // the way to connected does not end the wait.
                    if (!watch([&] {
                            return sinceRestart(QStringLiteral("startListener")) > 0 && systemProxyIs(true)
                                && read(QStringLiteral("powerState"), QStringLiteral("text")).toString()
                                == QStringLiteral("已连接")
                                && trayIcon().contains(QLatin1String("status_2"));
                        }))
                        return "never connected: the kernel was sent "
                            + kernelMethods(requests).join(QLatin1String(", ")).toStdString() + "; "
                            + looksConnected();
                    if (early)
                        return early;
                    // Up to the listener: one parse (and script run) and one load, then the listener.
                    const QStringList sent = kernelMethods(requests);
                    // The wait above succeeded with nothing early, so "startListener" is in the
                    // list. What follows it, such as the apply after the subscription download, is
                    // left out of the count.
                    const QStringList upToListener
                        = sent.mid(0, sent.indexOf(QStringLiteral("startListener")));
                    // For getIsInit, initClash, getConfig, setupConfig, startListener, the list up
                    // to the listener has four entries and this one the first three, with one
                    // "getConfig" among them. Two would mean the profile was parsed, and the
                    // script run, a second time before the load.
                    const QStringList beforeLoad
                        = upToListener.mid(0, upToListener.indexOf(QStringLiteral("setupConfig")));
                    if (upToListener.count(QStringLiteral("setupConfig")) != 1
                        || beforeLoad.count(QStringLiteral("getConfig")) != 1)
                        return "the kernel was sent " + sent.join(QLatin1String(", ")).toStdString();
                    // The variant that connects has nothing to report, so a message of any kind is
                    // a failure.
                    if (messages().size() != told)
                        return "told " + QByteArray(messages().mid(told).join(" | ")).toStdString();
                    return std::nullopt;
                }},
        },
        QStringLiteral("failed-apply-at-failure"));
}

// A start that fails while the window is hidden has to keep its message until the user opens the
// window again. The log proves it was told, a wait longer than the card's time follows, and only
// then is the window shown and the card read.
std::optional<RoadFailure> FailedApplySession::failureWhileHidden()
{
    const QByteArray failed = "Still on the previous configuration. The profile's file is not a valid "
                              "configuration: configuration "
                              "is not a mapping";
    qsizetype told = 0;
    return runSteps(
        {
            {"signed in", [this] { return seedAndStart(); }},
            {"the window closed to the tray",
                [&]() -> std::optional<std::string> {
                    // Signing in can leave the account's notice over the home, the state
                    // messageOverTheNotice is built on, so it is closed before the window's own
                    // close button is pressed.
                    if (auto failure = closeNotice())
                        return failure;
                    if (auto failure = spoilProfileFile())
                        return failure;
                    // Marked after the file is spoiled and before the window goes, so the failure
                    // of the tray's Start is the one message expected beyond it.
                    told = messages().size();
                    if (auto failure = press(QStringLiteral("headerClose")))
                        return failure;
                    // The driver sees only a window that shows.
                    if (!eventually([&] { return !shown(QStringLiteral("powerButton")); }))
                        return std::string("the window still shows");
                    return std::nullopt;
                }},
            {"Start in the tray fails while the window is hidden",
                [&]() -> std::optional<std::string> {
                    if (!writeTray(R"({"id": 1, "choose": "toggleStart"})"))
                        return std::string("cannot write the tray's steps");
                    // Read from the log, as there is no card to look at while the window is
                    // hidden.
                    if (!eventually([&] { return messages().size() > told; }))
                        return std::string("nothing was told");
                    if (messages().back() != failed)
                        return "told \"" + messages().back().toStdString() + "\"";
                    // The failure must not bring the window up by itself; that is left to the
                    // user's Show.
                    if (shown(QStringLiteral("powerButton")))
                        return std::string("the window shows");
                    // The user looks again only later, after a card shown then would have gone (3 s).
                    QElapsedTimer later;
                    later.start();
                    // Serves as a plain wait: the condition turns true after 4 s, a second more
                    // than the card lasts, and the limit of 10000 leaves room for that. Its result
                    // is of no interest.
                    eventually([&] { return later.elapsed() > 4000; }, 10000);
                    return std::nullopt;
                }},
            {"Show in the tray: the message is there",
                [&]() -> std::optional<std::string> {
                    // writeTray replaces the list of steps, so the Start already made is written
                    // again as step 1 and Show follows it as step 2.
                    if (!writeTray(R"({"id": 1, "choose": "toggleStart"}, {"id": 2, "choose": "show"})"))
                        return std::string("cannot write the tray's steps");
                    if (!eventually([&] {
                            return read(QStringLiteral("statusText"), QStringLiteral("text"))
                                       .toString()
                                       .toUtf8()
                                == failed;
                        }))
                        return "the card does not show the failure but \""
                            + failedText(
                                read(QStringLiteral("statusText"), QStringLiteral("text")).toString())
                            + "\"";
                    // Showing the window has to bring up the message already told, not tell it
                    // anew, so the count stays one above the mark.
                    if (messages().size() != told + 1)
                        return "told " + std::to_string(messages().size() - told) + " times, not once";
                    return std::nullopt;
                }},
        },
        QStringLiteral("failed-apply-at-failure"));
}

// While connected, an override script that throws must cost the user nothing but a message: the
// kernel keeps its configuration and the proxy stays set. Turning the power off and on then
// repeats the failing apply, and the start still goes on with the configuration the kernel has.
std::optional<RoadFailure> FailedApplySession::overrideScriptWhileConnected()
{
    const QByteArray kept = "Still on the previous configuration. The override script failed: Error: boom";
    qsizetype loads = 0;
    qsizetype told = 0;
    return runSteps(
        {
            {"signed in on the imported subscription", [this] { return seedAndStart(); }},
            {"connected",
                [&]() -> std::optional<std::string> {
                    // Taken before the press, so that the wait below needs a load from this start
                    // and is not met by one sent at sign-in.
                    const qsizetype before = kernelRequests().count("\"setupConfig\"");
                    if (auto failure = powerTo(true))
                        return failure;
                    // The start's own apply may reach the kernel after its listener does.
                    if (!eventually([&] { return kernelRequests().count("\"setupConfig\"") > before; }))
                        return std::string("the start sent the kernel no configuration");
                    // From here on this number may not change: the later steps compare with it to
                    // prove that the failing script kept the configuration from being sent.
                    loads = kernelRequests().count("\"setupConfig\"");
                    told = messages().size();
                    return std::nullopt;
                }},
            {"a throwing script picked on the override page, and the page left",
                [&]() -> std::optional<std::string> {
                    if (auto failure = pickScriptAndLeave())
                        return failure;
                    return toldOnce(told, kept);
                }},
            {"still connected on the configuration the kernel had",
                [&]() -> std::optional<std::string> {
                    // Told once: nothing more by the time the card has gone.
                    if (!eventually([&] { return !shown(QStringLiteral("statusText")); }))
                        return std::string("the card never went");
                    if (messages().size() != told + 1)
                        return "told " + std::to_string(messages().size() - told) + " times, not once";
                    // The script fails before there is a configuration to send, so even one more
                    // load would mean the kernel was given something the user was told had failed.
                    if (kernelRequests().count("\"setupConfig\"") != loads)
                        return std::string("the kernel was sent a configuration");
                    if (!systemProxyIs(true))
                        return std::string("the system proxy was cleared");
                    // pickScriptAndLeave ended on the profile page, while the state read below and
                    // the power control pressed in the next step are on the home.
                    if (auto failure = toEntry(QStringLiteral("home"), QStringLiteral("homePage")))
                        return failure;
                    // Read once, without waiting: the client never stopped being connected, so the
                    // word has to be right as soon as the page shows.
                    if (read(QStringLiteral("powerState"), QStringLiteral("text")).toString()
                        != QStringLiteral("已连接"))
                        return std::string("the home no longer reads connected");
                    told = messages().size();
                    return std::nullopt;
                }},
            {"off and on again: the start goes on with that configuration, told once more",
                [&]() -> std::optional<std::string> {
                    if (auto failure = powerTo(false))
                        return failure;
                    if (auto failure = powerTo(true))
                        return failure;
                    // `told` was marked before the power went off, so this also proves that
                    // turning it off told nothing.
                    if (auto failure = toldOnce(told, kept))
                        return failure;
                    if (kernelRequests().count("\"setupConfig\"") != loads)
                        return std::string("the kernel was sent a configuration");
                    if (!systemProxyIs(true))
                        return std::string("the system proxy was cleared");
                    return std::nullopt;
                }},
        },
        QStringLiteral("failed-apply-at-failure"));
}

// Fails a start while the account's notice covers the home and checks that the message card is
// drawn above it, not merely present. `shotName` is the name the picture of that state is taken
// under.
std::optional<RoadFailure> FailedApplySession::messageOverTheNotice(const QString& shotName)
{
    return runSteps(
        {
            {"signed in, the account's notice open over the home",
                [this]() -> std::optional<std::string> {
                    if (auto failure = seedAndStart())
                        return failure;
                    // The notice's close button stands for the notice itself, here and in the
                    // check after the failure.
                    return waitShown(QStringLiteral("noticeClose"));
                }},
            {"a start whose apply fails, told over the notice",
                [&]() -> std::optional<std::string> {
                    // The imported profile's file turned into one the kernel cannot parse.
                    if (auto failure = spoilProfileFile())
                        return failure;
                    const qsizetype before = messages().size();
                    if (!writeTray(R"({"id": 1, "choose": "toggleStart"})"))
                        return std::string("cannot write the tray's steps");
                    // The log line and the card are both awaited, since the position read below
                    // needs a card that is on the screen.
                    if (!eventually([&] {
                            return messages().size() > before && shown(QStringLiteral("statusText"));
                        }))
                        return std::string("no message card showed");
                    if (!shown(QStringLiteral("noticeClose")))
                        return std::string("the notice closed");
                    // What is drawn at the middle of the card's text is the card, not the scrim.
                    const QJsonObject found = call({{QStringLiteral("op"), QStringLiteral("find")},
                        {QStringLiteral("name"), QStringLiteral("statusText")}});
                    // Asks the window what lies at the centre of the text. For a text at x 100 and
                    // y 40, 200 wide and 20 high, that is the point 200, 50. The position is read
                    // just before, from the card as it is now shown.
                    const QJsonArray names
                        = call({{QStringLiteral("op"), QStringLiteral("pick")},
                                   {QStringLiteral("x"),
                                       found.value(QStringLiteral("x")).toDouble()
                                           + found.value(QStringLiteral("w")).toDouble() / 2},
                                   {QStringLiteral("y"),
                                       found.value(QStringLiteral("y")).toDouble()
                                           + found.value(QStringLiteral("h")).toDouble() / 2}})
                              .value(QStringLiteral("names"))
                              .toArray();
                    if (!names.contains(QStringLiteral("statusText")))
                        return "the card is covered by "
                            + QJsonDocument(names).toJson(QJsonDocument::Compact).toStdString();
                    // Shown as the user reads it, once it has faded in.
                    if (!eventually([&] {
                            // Compared with 0.99 and not with exactly 1, so a tiny rounding
                            // difference at the end of the fade does not keep the wait from
                            // ending.
                            return read(QStringLiteral("statusCard"), QStringLiteral("shownOpacity"))
                                       .toDouble()
                                > 0.99;
                        }))
                        return std::string("the card never stood still");
                    return shot(shotName);
                }},
        },
        QStringLiteral("failed-apply-at-failure"));
}

} // namespace quenzit::road
