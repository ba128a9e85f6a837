#include "road_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>

#include <cstdlib>

namespace quenzit::road {

namespace {

// A file that cannot be opened reads the same as an empty one. Callers that poll rely on this: a
// log or state file that does not exist yet simply counts as "nothing there so far".
QByteArray roadReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The size check turns a short write into a failure. The file is closed on return, so a process
// started afterwards finds the new contents.
bool roadWriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text) == text.size();
}

// Builds the one-property filter that tells items of the same name apart, such as the proxy card
// whose "name" is the chosen proxy among all items called proxyCard.
QJsonObject roadWhere(const char* key, const QString& value)
{
    return {{QString::fromLatin1(key), value}};
}

// The stand-in kernels a process started (children named quenzitCore).
QList<qint64> roadKernelChildren(qint64 parent)
{
    QList<qint64> found;
    // Process folders in /proc are named by their number; other entries such as "self" or "sys"
    // fail the conversion and are skipped.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        // A process may end between the listing and this read. The text is then empty, no ")" is
        // found and the entry is passed over.
        const QByteArray stat = roadReadFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // The command name stands in parentheses and may itself hold spaces or brackets, so the
        // fields are counted from the last ")". For "4711 (quenzitCore) S 4700 1", the text from
        // close + 2 is "S 4700 1": field 0 is the state and field 1 the parent, 4700.
        const int close = stat.lastIndexOf(')');
        if (close < 0 || !stat.left(close).contains("(quenzitCore"))
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            found << pid;
    }
    return found;
}

// A zombie counts as gone: it has ended, and its entry stays in /proc only until its parent
// collects it. Without the "Z" case, a kernel that ended properly but was not yet collected would
// look as if it had outlived the client. A missing stat file reads as empty and also means gone.
bool roadProcessGone(qint64 pid)
{
    const QByteArray stat = roadReadFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    return stat.isEmpty() || (close >= 0 && stat.mid(close + 2, 1) == "Z");
}

std::string roadText(const QString& text)
{
    return text.toStdString();
}

} // namespace

namespace {

// CTest keeps its logs in Testing/Temporary under the build folder. When the test is run by hand
// from somewhere without that folder, the files go into the current folder instead.
QString besideTestLog(const QString& name)
{
    const QString temporary = QDir::current().filePath(QStringLiteral("Testing/Temporary"));
    return QDir(QDir(temporary).exists() ? temporary : QDir::currentPath()).filePath(name);
}

} // namespace

// Replaces a file kept by an earlier run under the same name. The path is returned even if the
// file could not be opened, so the failure message still says where it was meant to be.
QString keepBesideTestLog(const QString& name, const QByteArray& contents)
{
    const QString path = besideTestLog(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
    return path;
}

QString RoadSession::keepLastShot(const QString& prefix) const
{
    if (lastShot_.isEmpty())
        return QStringLiteral("(none taken)");
    const QString shot = besideTestLog(prefix + QFileInfo(lastShot_).fileName());
    // QFile::copy() refuses to overwrite, so a copy left by an earlier run has to go first or the
    // old picture would stay.
    QFile::remove(shot);
    QFile::copy(lastShot_, shot);
    return shot;
}

RoadSession::RoadSession(Options options)
    : options_(std::move(options))
{ }

RoadSession::~RoadSession()
{
    // The client is stopped before the account service, so the service is still up while the
    // client shuts down. Each gets a request to terminate and 15 s to act on it before it is
    // killed; leaving this to QProcess's own destructor would kill the client at once, with no
    // chance to end its kernel.
    disconnect();
    for (QProcess* process : {&app_, &account_}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(15000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

std::optional<RoadFailure> RoadSession::run()
{
    if (!home_.isValid())
        return RoadFailure {"0 start", "no temporary home folder"};
    // Binds a member function to this session so that the table below can name the steps directly.
    // Each step starts from the screen and the state the one before it left, so the order of the
    // table matters.
    const auto step = [this](std::optional<std::string> (RoadSession::*run)()) {
        return [this, run] { return (this->*run)(); };
    };
    return runSteps(
        {
            {"0 start: fake account service and the client", step(&RoadSession::startAccountService)},
            {"0 start: the client", step(&RoadSession::startApp)},
            {"1 sign in: the demo account, the subscription imported, the account home",
                step(&RoadSession::signInAndApply)},
            {"2 proxies: choose a proxy, test the group's delays",
                step(&RoadSession::chooseProxyAndTestDelays)},
            {"3 power on: listener, system proxy, traffic", step(&RoadSession::powerOn)},
            {"4 power off: listener stopped, system proxy cleared", step(&RoadSession::powerOff)},
            {"5 exit from the tray, start again from the stored login",
                step(&RoadSession::exitAndStartAgain)},
        },
        QStringLiteral("road-at-failure"));
}

std::optional<RoadFailure> RoadSession::runSteps(const std::vector<Step>& steps, const QString& failureShot)
{
    for (const Step& step : steps) {
        QElapsedTimer timer;
        timer.start();
        std::optional<std::string> failure = step.run();
        // Output is collected and the time noted before the result is looked at, so a failing step
        // has both too. A step of 3260 ms is listed as "3.3 s".
        collectOutput();
        timings_ << QStringLiteral("%1: %2 s")
                        .arg(QString::fromLatin1(step.name))
                        .arg(timer.elapsed() / 1000.0, 0, 'f', 1);
        if (failure) {
            // A picture can only come from a client that still runs. Whether this shot succeeds is
            // ignored, so that the step's own failure is the one reported.
            if (app_.state() == QProcess::Running)
                shot(failureShot);
            return RoadFailure {step.name, *failure};
        }
    }
    return std::nullopt;
}

// Reads the whole log afresh at every call, so a condition that is polled sees the requests added
// since the last try.
QByteArray RoadSession::kernelRequests() const
{
    return roadReadFile(home_.filePath(QStringLiteral("kernel-requests.log")));
}

QByteArray RoadSession::shellLog() const
{
    return roadReadFile(home_.filePath(QStringLiteral("shell.log")));
}

void RoadSession::collectOutput()
{
    // No event loop turns here, so the client's pipes are polled; left unread they would fill and
    // stall the client on its next line of output.
    if (app_.state() != QProcess::NotRunning) {
        // With a wait of 0 ms the loop takes in what has already arrived and ends as soon as there
        // is nothing new, so it never holds a step up.
        while (app_.waitForReadyRead(0)) { }
    }
    // These reads stand outside the check above because a client that has ended can still have its
    // last lines buffered, and those matter most after a crash.
    appOutput_ += app_.readAllStandardOutput();
    appOutput_ += app_.readAllStandardError();
}

std::optional<std::string> RoadSession::startAccountService()
{
    account_.setProgram(options_.accountFake);
    account_.start();
    if (!account_.waitForStarted(kPatienceMs))
        return "the fake account service did not start: " + roadText(account_.errorString());
    QByteArray printed;
    const bool ready = eventually([&] {
        account_.waitForReadyRead(50);
        printed += account_.readAllStandardOutput();
        // Output arrives in pieces that may break in the middle of a line. Waiting for the final
        // newline as well as the name keeps a half-received value from being taken as complete.
        return printed.contains("QUENZIT_CONFIG_PRIVATE_KEY=") && printed.endsWith('\n');
    });
    if (!ready)
        return "the fake account service printed no address: " + printed.toStdString();
    // Each value starts after the first "=" only, so one that contains "=" itself stays whole:
    // "K=a=b" would give "a=b".
    for (const QByteArray& line : printed.split('\n')) {
        if (line.startsWith("QUENZIT_CONFIG_URLS="))
            configUrls_ = QString::fromUtf8(line.mid(line.indexOf('=') + 1));
        else if (line.startsWith("QUENZIT_CONFIG_PRIVATE_KEY="))
            configKey_ = QString::fromUtf8(line.mid(line.indexOf('=') + 1));
    }
    return std::nullopt;
}

std::optional<std::string> RoadSession::startApp()
{
    // Both control files are written anew before every start. For the second start this matters:
    // waitExit() leaves an "exit" choice in shell.json, and the empty tray list here replaces it
    // before the next client runs.
    const QString shellControl = home_.filePath(QStringLiteral("shell.json"));
    const QString kernelControl = home_.filePath(QStringLiteral("kernel.json"));
    const QByteArray shell = QJsonDocument(
        QJsonObject {{QStringLiteral("log"), home_.filePath(QStringLiteral("shell.log"))},
            {QStringLiteral("systemProxy"),
                QJsonObject {{QStringLiteral("state"), home_.filePath(QStringLiteral("proxy.json"))}}},
            {QStringLiteral("tray"),
                QJsonArray()}}).toJson(QJsonDocument::Compact);
    // Works on a copy, so the session's script stays as it was set; the log path is put in last
    // because kernelRequests() reads exactly that file.
    QJsonObject kernelScript = kernelScript_;
    kernelScript[QStringLiteral("requestLog")] = home_.filePath(QStringLiteral("kernel-requests.log"));
    const QByteArray kernel = QJsonDocument(kernelScript).toJson(QJsonDocument::Compact);
    if (!roadWriteFile(shellControl, shell) || !roadWriteFile(kernelControl, kernel))
        return "cannot write the stand-ins' controls in " + roadText(home_.path());

    auto env = QProcessEnvironment::systemEnvironment();
    // A platform chosen by the caller's environment is kept; xcb is only the default.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The home and XDG folders all lie in the temporary home, which keeps the run away from the
    // user's own settings. They are the same for both starts, which is how the second client can
    // find the login stored by the first.
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("QUENZIT_SHELL_CONTROL"), shellControl);
    env.insert(QStringLiteral("QUENZIT_KERNEL_CONTROL"), kernelControl);
    env.insert(QStringLiteral("QUENZIT_CONFIG_URLS"), configUrls_);
    env.insert(QStringLiteral("QUENZIT_CONFIG_PRIVATE_KEY"), configKey_);
    const QString socket = home_.filePath(QStringLiteral("driver.sock"));
    env.insert(QStringLiteral("QUENZIT_UI_DRIVER"), socket);
    app_.setProcessEnvironment(env);
    app_.setProgram(options_.runner);
    app_.start();
    if (!app_.waitForStarted(kPatienceMs))
        return "the runner did not start: " + roadText(app_.errorString());
    // The window can be resized only over the driver connection, so that has to stand first. The
    // fixed size keeps screenshots comparable between runs.
    if (auto failure = connectTo(socket))
        return failure;
    return resize(options_.width, options_.height);
}

// The node card on the account home leads to the proxies page.
std::optional<std::string> RoadSession::openProxies()
{
    if (auto failure = press(QStringLiteral("nodeCard")))
        return failure;
    if (!eventually([&] { return shown(QStringLiteral("proxiesPage")); }))
        return "the node card does not open the proxies page";
    return std::nullopt;
}

std::optional<std::string> RoadSession::shot(const QString& name)
{
    // The client process writes the picture itself, at the path it is sent, so the folder is
    // created beforehand.
    QDir().mkpath(options_.shotsDir);
    const QString path
        = QDir(options_.shotsDir).filePath(name + options_.shotSuffix + QStringLiteral(".png"));
    const QJsonObject reply
        = call({{QStringLiteral("op"), QStringLiteral("shot")}, {QStringLiteral("path"), path}});
    if (!reply.value(QStringLiteral("ok")).toBool())
        return "the screenshot " + roadText(path)
            + " failed: " + roadText(reply.value(QStringLiteral("error")).toString());
    // Set only after the client has confirmed the shot, so keepLastShot() never points at a
    // picture that failed.
    lastShot_ = path;
    return std::nullopt;
}

std::optional<std::string> RoadSession::signInAndApply()
{
    if (auto failure = waitShown(QStringLiteral("emailInput")))
        return "the gate did not show the sign-in page: " + *failure;
    if (shown(QStringLiteral("homePage")))
        return "the account home showed before any sign-in";
    if (auto failure = shot(QStringLiteral("road-01-sign-in")))
        return failure;
    if (auto failure = signIn())
        return failure;
    // The plan and the remaining traffic of the demo subscription.
    QString expiry;
    QString remaining;
    // Before the subscription arrives the home can show the "no plan" placeholder, which is text
    // too, so a non-empty expiry is not enough. Both readings live outside the lambda so that the
    // failure message can quote the last ones seen.
    const bool summary = eventually([&] {
        expiry = read(QStringLiteral("expireText"), QStringLiteral("text")).toString();
        remaining = read(QStringLiteral("remainingText"), QStringLiteral("text")).toString();
        return !expiry.isEmpty() && expiry != QStringLiteral("暂无套餐")
            && remaining.contains(QLatin1String("GB"));
    });
    if (!summary)
        return "the account home shows no plan: expiry \"" + roadText(expiry) + "\", remaining \""
            + roadText(remaining) + "\"";
    // 200 GiB of which 18.5 and 64.25 GiB are used: 117.25 left, shown to one decimal.
    if (!remaining.contains(QLatin1String("117.3 GB")))
        return "the remaining traffic reads \"" + roadText(remaining) + "\", not 117.3 GB";
    // The imported profile is current once the kernel has its configuration and the node card
    // names the first group's proxy.
    QString node;
    // Two signs are awaited together: the kernel has been sent its configuration, and the card has
    // moved from its "tap to choose" placeholder to a proxy name.
    if (!eventually([&] {
            node = read(QStringLiteral("nodeName"), QStringLiteral("text")).toString();
            return kernelRequests().contains("setupConfig") && !node.isEmpty()
                && node != QStringLiteral("点击选择接入点");
        }))
        return "the imported profile was not applied: the node card reads \"" + roadText(node) + "\"";
    return shot(QStringLiteral("road-02-account-home"));
}

// Looks through the entire log, one JSON request per line, so it answers whether the change was
// ever requested, not whether it was the latest. A line still being written does not parse, gives
// an empty object and is skipped until a later poll.
bool RoadSession::kernelChangedProxy(const QString& group, const QString& proxy) const
{
    for (const QByteArray& line : kernelRequests().split('\n')) {
        const QJsonObject request = QJsonDocument::fromJson(line).object();
        if (request.value(QStringLiteral("method")).toString() != QLatin1String("changeProxy"))
            continue;
        // The parameters may come as an object or as a string that holds JSON; the string form is
        // parsed a second time before the names are compared.
        const QJsonValue data = request.value(QStringLiteral("data"));
        const QJsonObject params
            = data.isString() ? QJsonDocument::fromJson(data.toString().toUtf8()).object() : data.toObject();
        if (params.value(QStringLiteral("group-name")).toString() == group
            && params.value(QStringLiteral("proxy-name")).toString() == proxy)
            return true;
    }
    return false;
}

std::optional<std::string> RoadSession::chooseProxyAndTestDelays()
{
    // Kept in the session because powerOn() expects this proxy's name on the node card and
    // exitAndStartAgain() expects it still selected after the restart.
    chosenGroup_ = QStringLiteral("节点选择");
    chosenProxy_ = QStringLiteral("日本 01");
    // The node card on the account home leads to the proxies page.
    if (auto failure = openProxies())
        return failure;
    for (const QString& group : {QStringLiteral("节点选择"), QStringLiteral("自动选择")}) {
        if (auto failure = waitShown(QStringLiteral("tab_") + group))
            return "the proxies page does not list the group: " + *failure;
    }
    if (auto failure = press(QStringLiteral("tab_") + chosenGroup_))
        return failure;
    const QJsonObject chosen = roadWhere("name", chosenProxy_);
    if (auto failure = waitShown(QStringLiteral("proxyCard"), chosen))
        return failure;
    if (auto failure = press(QStringLiteral("proxyCard"), chosen))
        return failure;
    // The request to the kernel is checked apart from the card's look below, since a card could
    // show as selected without the kernel having been told.
    if (!eventually([&] { return kernelChangedProxy(chosenGroup_, chosenProxy_); }))
        return "the kernel never got \"changeProxy\" for " + roadText(chosenGroup_) + " / "
            + roadText(chosenProxy_) + "; its requests:\n" + kernelRequests().toStdString();
    if (!eventually(
            [&] { return read(QStringLiteral("proxyCard"), QStringLiteral("selected"), chosen).toBool(); }))
        return "the chosen card does not show as selected";
    if (auto failure = shot(QStringLiteral("road-03-proxy-chosen")))
        return failure;

    // A delay test of the whole group: every card ends with a figure or a time-out, none testing.
    const QJsonObject listCards {{QStringLiteral("op"), QStringLiteral("list")},
        {QStringLiteral("name"), QStringLiteral("proxyCard")},
        {QStringLiteral("prop"), QStringLiteral("name")}};
    const int cards = call(listCards).value(QStringLiteral("values")).toArray().size();
    if (cards < 4)
        return "the group shows " + std::to_string(cards) + " cards, not its four members";
    if (auto failure = press(QStringLiteral("delayTestButton")))
        return failure;
    int tested = 0;
    // An empty spinner list alone would also hold before the test has begun, so at least as many
    // delay texts as cards are required too. With 4 cards, no spinner but 3 texts keeps the wait
    // going.
    const bool settled = eventually([&] {
        const QJsonArray spinners = call({{QStringLiteral("op"), QStringLiteral("list")},
                                             {QStringLiteral("name"), QStringLiteral("delaySpinner")},
                                             {QStringLiteral("prop"), QStringLiteral("visible")}})
                                        .value(QStringLiteral("values"))
                                        .toArray();
        tested = call({{QStringLiteral("op"), QStringLiteral("list")},
                          {QStringLiteral("name"), QStringLiteral("delayText")},
                          {QStringLiteral("prop"), QStringLiteral("text")}})
                     .value(QStringLiteral("values"))
                     .toArray()
                     .size();
        return spinners.isEmpty() && tested >= cards;
    });
    if (!settled)
        return std::to_string(tested) + " of " + std::to_string(cards)
            + " cards left the testing state with a delay";
    return shot(QStringLiteral("road-04-delays-tested"));
}

// A missing or unreadable state file parses to an empty object, which reads as disabled. "Off"
// therefore holds without a file, while "on" needs both the flag and the exact address.
bool RoadSession::systemProxyIs(bool enabled) const
{
    const QJsonObject state
        = QJsonDocument::fromJson(roadReadFile(home_.filePath(QStringLiteral("proxy.json")))).object();
    if (state.value(QStringLiteral("enabled")).toBool() != enabled)
        return false;
    return !enabled || state.value(QStringLiteral("server")).toString() == QLatin1String("127.0.0.1:7890");
}

std::optional<std::string> RoadSession::powerOn()
{
    // Back to the account home from the proxies page's bar.
    if (auto failure = press(QStringLiteral("appBarBack")))
        return "no way back from the proxies page: " + *failure;
    if (auto failure = waitShown(QStringLiteral("powerButton")))
        return "back from the proxies page: " + *failure;
    if (shown(QStringLiteral("proxiesPage")))
        return "the proxies page is still shown after going back";
    if (!eventually([&] {
            return read(QStringLiteral("nodeName"), QStringLiteral("text")).toString() == chosenProxy_;
        }))
        return "the account home does not name the chosen proxy but \""
            + roadText(read(QStringLiteral("nodeName"), QStringLiteral("text")).toString()) + "\"";
    if (auto failure = closeNotice())
        return failure;
    if (auto failure = press(QStringLiteral("powerButton")))
        return failure;
    // The quotes are part of the searched text, so only the complete JSON string matches and not a
    // longer name that contains it. After this the effect is followed outwards: the system proxy,
    // then the text on the screen.
    if (!eventually([&] { return kernelRequests().contains("\"startListener\""); }))
        return "the kernel never got \"startListener\"";
    if (!eventually([&] { return systemProxyIs(true); }))
        return "the system proxy is not 127.0.0.1:7890: "
            + roadReadFile(home_.filePath(QStringLiteral("proxy.json"))).toStdString();
    if (!eventually([&] {
            return read(QStringLiteral("powerState"), QStringLiteral("text")).toString()
                == QStringLiteral("已连接");
        }))
        return "the power control does not read connected";
    // No screen of the account navigation shows the traffic figures; the client samples them
    // from the kernel every second while connected, which the kernel's log shows.
    const auto samplesSinceStart = [&] {
        const QByteArray log = kernelRequests();
        // Cuts the log at the first "startListener", which the wait above has proved to be there,
        // so samples from before the connection do not count. Two are required because a single
        // one would not show repetition.
        return log.mid(log.indexOf("\"startListener\"")).count("\"getTotalTraffic\"");
    };
    if (!eventually([&] { return samplesSinceStart() >= 2; }))
        return "the traffic figures are not sampled while connected";
    return shot(QStringLiteral("road-05-connected"));
}

std::optional<std::string> RoadSession::powerOff()
{
    if (auto failure = press(QStringLiteral("powerButton")))
        return failure;
    if (!eventually([&] { return kernelRequests().contains("\"stopListener\""); }))
        return "the kernel never got \"stopListener\"";
    if (!eventually([&] { return systemProxyIs(false); }))
        return "the system proxy was not cleared: "
            + roadReadFile(home_.filePath(QStringLiteral("proxy.json"))).toStdString();
    if (!eventually([&] {
            return read(QStringLiteral("powerState"), QStringLiteral("text")).toString()
                == QStringLiteral("未连接");
        }))
        return "the power control does not read disconnected";
    // The control's colour fades from green to grey over 400 ms; the shot shows where it ends.
    const bool grey = eventually([&] {
        // "#rrggbb", or "#aarrggbb" with its alpha first.
        const QString tone = read(QStringLiteral("homePage"), QStringLiteral("powerTone")).toString();
        // An item that gives no colour yet reads as an empty string, which means trying again, not
        // failing.
        if (tone.size() < 7)
            return false;
        bool ok = true;
        // Counts from the right end, so a leading alpha pair does not shift the channels.
        // "#ff9aa0a6" gives 154, 160 and 166, where green differs by 6 from both others: grey.
        // "#22c55e" gives 34, 197 and 94, a gap of 163 between green and red: still green.
        const auto channel = [&](int fromEnd) {
            bool parsed = false;
            const int value = tone.right(fromEnd).left(2).toInt(&parsed, 16);
            ok = ok && parsed;
            return value;
        };
        const int red = channel(6), green = channel(4), blue = channel(2);
        return ok && std::abs(green - red) < 24 && std::abs(green - blue) < 24;
    });
    if (!grey)
        return "the power control stays green once disconnected";
    return shot(QStringLiteral("road-06-disconnected"));
}

std::optional<std::string> RoadSession::waitExit()
{
    // The kernel's number has to be noted while the client lives, because once its parent has
    // ended the kernel can no longer be found as a child of it.
    const QList<qint64> kernels = roadKernelChildren(app_.processId());
    if (kernels.size() != 1)
        return "the client runs " + std::to_string(kernels.size()) + " kernels, not one";
    const QByteArray tray = QJsonDocument(
        QJsonObject {{QStringLiteral("log"), home_.filePath(QStringLiteral("shell.log"))},
            {QStringLiteral("systemProxy"),
                QJsonObject {{QStringLiteral("state"), home_.filePath(QStringLiteral("proxy.json"))}}},
            {QStringLiteral("tray"),
                QJsonArray {QJsonObject {
                    {QStringLiteral("id"), 1}, {QStringLiteral("choose"), QStringLiteral("exit")}}}}})
                                .toJson(QJsonDocument::Compact);
    roadWriteFile(home_.filePath(QStringLiteral("shell.json")), tray);
    disconnect();
    if (!app_.waitForFinished(kPatienceMs))
        return "the client did not end after \"exit\" in the tray menu";
    // The client has ended by now, so this picks up what it printed while shutting down.
    collectOutput();
    if (app_.exitStatus() != QProcess::NormalExit || app_.exitCode() != 0)
        return "the client ended with " + std::to_string(app_.exitCode());
    // The kernel may end slightly after the client, so its end is polled for instead of checked
    // once.
    if (!eventually([&] { return roadProcessGone(kernels.front()); }))
        return "the kernel outlived the client";
    return std::nullopt;
}

std::optional<std::string> RoadSession::exitAndStartAgain()
{
    if (auto failure = waitExit())
        return failure;
    if (auto failure = startApp())
        return "second start: " + *failure;
    // Signed in from the stored login: the account home comes without the sign-in page between.
    bool signInShown = false;
    const bool home = eventually([&] {
        // Remembers a sign-in page seen at any poll, even if the account home replaces it later;
        // looking only at the end would miss a page that came and went.
        signInShown = signInShown || shown(QStringLiteral("emailInput"));
        return shown(QStringLiteral("powerButton"));
    });
    // Tested before the missing home, because a client stuck on the sign-in page fails both checks
    // and this message names the cause.
    if (signInShown)
        return "second start: the sign-in page showed despite the stored login";
    if (!home)
        return "second start: the account home never showed";
    if (auto failure = openProxies())
        return "second start: " + *failure;
    if (auto failure = waitShown(QStringLiteral("tab_") + chosenGroup_))
        return "second start: " + *failure;
    if (auto failure = press(QStringLiteral("tab_") + chosenGroup_))
        return "second start: " + *failure;
    const QJsonObject chosen = roadWhere("name", chosenProxy_);
    // Nothing has been chosen since the restart, so a selected card here shows that the choice was
    // kept.
    if (!eventually(
            [&] { return read(QStringLiteral("proxyCard"), QStringLiteral("selected"), chosen).toBool(); }))
        return "second start: " + roadText(chosenProxy_) + " is no longer the chosen proxy of "
            + roadText(chosenGroup_);
    // The second client must leave through the tray as properly as the first, with exit code 0 and
    // its kernel gone.
    if (auto failure = waitExit())
        return "second start: " + *failure;
    return std::nullopt;
}

} // namespace quenzit::road
