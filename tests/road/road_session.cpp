#include "road_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdlib>

namespace quenzit::road {

namespace {

QByteArray roadReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool roadWriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text) == text.size();
}

QJsonObject roadWhere(const char* key, const QString& value)
{
    return {{QString::fromLatin1(key), value}};
}

// The stand-in kernels a process started (children named quenzitCore).
QList<qint64> roadKernelChildren(qint64 parent)
{
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QByteArray stat = roadReadFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const int close = stat.lastIndexOf(')');
        if (close < 0 || !stat.left(close).contains("(quenzitCore"))
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            found << pid;
    }
    return found;
}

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

// Time bounds: hang catchers (kRoadStepMs); a healthy run stays far below them.
constexpr int kStartMs = kRoadStepMs;
constexpr int kScreenMs = kRoadStepMs;
constexpr int kKernelMs = kRoadStepMs;

} // namespace

namespace {

QString besideTestLog(const QString& name)
{
    const QString temporary = QDir::current().filePath(QStringLiteral("Testing/Temporary"));
    return QDir(QDir(temporary).exists() ? temporary : QDir::currentPath()).filePath(name);
}

} // namespace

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
    QFile::remove(shot);
    QFile::copy(lastShot_, shot);
    return shot;
}

bool roadEventually(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return condition();
}

bool UiDriverClient::connectTo(const QString& path, int timeoutMs)
{
    return roadEventually(
        [&] {
            socket_ = std::make_unique<QLocalSocket>();
            socket_->connectToServer(path);
            return socket_->waitForConnected(500);
        },
        timeoutMs);
}

QJsonObject UiDriverClient::call(const QJsonObject& command, int timeoutMs)
{
    const auto failure = [](const QString& error) {
        return QJsonObject {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
    };
    if (!socket_ || socket_->state() != QLocalSocket::ConnectedState)
        return failure(QStringLiteral("the UI driver is not connected"));
    QJsonObject numbered = command;
    const qint64 id = ++lastId_;
    numbered[QStringLiteral("id")] = id;
    socket_->write(QJsonDocument(numbered).toJson(QJsonDocument::Compact) + '\n');
    socket_->flush();
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        while (!pending_.contains('\n')) {
            if (timer.elapsed() > timeoutMs || socket_->state() != QLocalSocket::ConnectedState)
                return failure(QStringLiteral("the UI driver did not answer"));
            socket_->waitForReadyRead(100);
            pending_ += socket_->readAll();
        }
        const int end = pending_.indexOf('\n');
        QJsonObject reply = QJsonDocument::fromJson(pending_.left(end)).object();
        pending_.remove(0, end + 1);
        if (reply.value(QStringLiteral("id")).toInteger() == id) {
            reply.remove(QStringLiteral("id"));
            return reply;
        }
    }
}

void UiDriverClient::disconnect()
{
    socket_.reset();
    pending_.clear();
}

RoadSession::RoadSession(Options options)
    : options_(std::move(options))
{ }

RoadSession::~RoadSession()
{
    driver_.disconnect();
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
    const auto step = [this](std::optional<std::string> (RoadSession::*run)()) {
        return [this, run] { return (this->*run)(); };
    };
    return runSteps(
        {
            {"0 start: fake account service and the client", step(&RoadSession::startAccountService)},
            {"0 start: the client", step(&RoadSession::startApp)},
            {"1 sign in: the demo account, the subscription imported, the account home",
                step(&RoadSession::signIn)},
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
        collectOutput();
        timings_ << QStringLiteral("%1: %2 s")
                        .arg(QString::fromLatin1(step.name))
                        .arg(timer.elapsed() / 1000.0, 0, 'f', 1);
        if (failure) {
            if (app_.state() == QProcess::Running)
                shot(failureShot);
            return RoadFailure {step.name, *failure};
        }
    }
    return std::nullopt;
}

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
        while (app_.waitForReadyRead(0)) { }
    }
    appOutput_ += app_.readAllStandardOutput();
    appOutput_ += app_.readAllStandardError();
}

std::optional<std::string> RoadSession::startAccountService()
{
    account_.setProgram(options_.accountFake);
    account_.start();
    if (!account_.waitForStarted(kStartMs))
        return "the fake account service did not start: " + roadText(account_.errorString());
    QByteArray printed;
    const bool ready = roadEventually(
        [&] {
            account_.waitForReadyRead(50);
            printed += account_.readAllStandardOutput();
            return printed.contains("QUENZIT_CONFIG_PRIVATE_KEY=") && printed.endsWith('\n');
        },
        kStartMs);
    if (!ready)
        return "the fake account service printed no address: " + printed.toStdString();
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
    const QString shellControl = home_.filePath(QStringLiteral("shell.json"));
    const QString kernelControl = home_.filePath(QStringLiteral("kernel.json"));
    const QByteArray shell = QJsonDocument(
        QJsonObject {{QStringLiteral("log"), home_.filePath(QStringLiteral("shell.log"))},
            {QStringLiteral("systemProxy"),
                QJsonObject {{QStringLiteral("state"), home_.filePath(QStringLiteral("proxy.json"))}}},
            {QStringLiteral("tray"),
                QJsonArray()}}).toJson(QJsonDocument::Compact);
    QJsonObject kernelScript = kernelScript_;
    kernelScript[QStringLiteral("requestLog")] = home_.filePath(QStringLiteral("kernel-requests.log"));
    const QByteArray kernel = QJsonDocument(kernelScript).toJson(QJsonDocument::Compact);
    if (!roadWriteFile(shellControl, shell) || !roadWriteFile(kernelControl, kernel))
        return "cannot write the stand-ins' controls in " + roadText(home_.path());

    auto env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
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
    if (!app_.waitForStarted(kStartMs))
        return "the runner did not start: " + roadText(app_.errorString());
    if (!driver_.connectTo(socket, kStartMs))
        return "the runner's UI driver never listened";
    const QJsonObject resized = call({{QStringLiteral("op"), QStringLiteral("resize")},
        {QStringLiteral("w"), options_.width}, {QStringLiteral("h"), options_.height}});
    if (!resized.value(QStringLiteral("ok")).toBool()) {
        // The window may not be up yet: the driver answers before the first frame.
        const bool done = roadEventually(
            [&] {
                return call(
                    {{QStringLiteral("op"), QStringLiteral("resize")}, {QStringLiteral("w"), options_.width},
                        {QStringLiteral("h"), options_.height}})
                    .value(QStringLiteral("ok"))
                    .toBool();
            },
            kStartMs);
        if (!done)
            return "no window came up";
    }
    return std::nullopt;
}

QJsonObject RoadSession::call(QJsonObject command)
{
    collectOutput();
    return driver_.call(command);
}

bool RoadSession::shown(const QString& name, const QJsonObject& where)
{
    return call({{QStringLiteral("op"), QStringLiteral("find")}, {QStringLiteral("name"), name},
                    {QStringLiteral("where"), where}})
        .value(QStringLiteral("found"))
        .toBool();
}

std::optional<std::string> RoadSession::waitShown(
    const QString& name, int timeoutMs, const QJsonObject& where)
{
    if (roadEventually([&] { return shown(name, where) || reveal(name, where); }, timeoutMs))
        return std::nullopt;
    return "\"" + roadText(name) + "\" never showed"
        + (where.isEmpty() ? std::string()
                           : " with " + QJsonDocument(where).toJson(QJsonDocument::Compact).toStdString());
}

// An item the window holds below the fold (the account home at 400 wide) is scrolled to first, as
// a user would before pressing or reading it.
bool RoadSession::reveal(const QString& name, const QJsonObject& where)
{
    return call({{QStringLiteral("op"), QStringLiteral("reveal")}, {QStringLiteral("name"), name},
                    {QStringLiteral("where"), where}})
        .value(QStringLiteral("found"))
        .toBool();
}

std::optional<std::string> RoadSession::click(
    const QString& name, const QJsonObject& where, const QJsonArray& at)
{
    // The driver presses only once the press would reach the item, and otherwise says why and presses
    // nothing: a button that waits on a reply (a purchase's pay button, until the payment methods
    // have come) is pressed once it can be, as a user does, and a press never lands on a page
    // between two others or on a layer opening or fading over it, to be lost there.
    QJsonObject command {{QStringLiteral("op"), QStringLiteral("press")}, {QStringLiteral("name"), name},
        {QStringLiteral("where"), where}};
    if (!at.isEmpty())
        command[QStringLiteral("at")] = at;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // The account's notice opens over any page once its text has loaded; a user closes it first.
        if (name != QLatin1String("noticeClose")) {
            if (auto failure = closeNotice())
                return failure;
        }
        QJsonObject reply = call(command);
        if (!reply.value(QStringLiteral("ok")).toBool() && reveal(name, where))
            reply = call(command);
        if (reply.value(QStringLiteral("ok")).toBool())
            return std::nullopt;
        if (timer.elapsed() > kScreenMs)
            return "cannot press \"" + roadText(name)
                + "\": " + roadText(reply.value(QStringLiteral("error")).toString());
        QThread::msleep(50);
    }
}

std::optional<std::string> RoadSession::waitPressable(const QString& name, const QJsonObject& where)
{
    QString why;
    const bool pressable = roadEventually(
        [&] {
            const QJsonObject reply = call({{QStringLiteral("op"), QStringLiteral("pressable")},
                {QStringLiteral("name"), name}, {QStringLiteral("where"), where}});
            why = reply.value(QStringLiteral("why")).toString();
            return reply.value(QStringLiteral("pressable")).toBool();
        },
        kScreenMs);
    if (pressable)
        return std::nullopt;
    return "\"" + roadText(name) + "\" cannot take a press: " + roadText(why);
}

std::optional<std::string> RoadSession::waitSettled()
{
    QString why;
    const bool settled = roadEventually(
        [&] {
            const QJsonObject reply = call({{QStringLiteral("op"), QStringLiteral("settled")}});
            why = reply.value(QStringLiteral("why")).toString();
            return reply.value(QStringLiteral("settled")).toBool();
        },
        kScreenMs);
    if (settled)
        return std::nullopt;
    return "the window does not settle: " + roadText(why);
}

std::optional<std::string> RoadSession::type(const QString& name, const QString& text)
{
    const QJsonObject reply = call({{QStringLiteral("op"), QStringLiteral("type")},
        {QStringLiteral("name"), name}, {QStringLiteral("text"), text}});
    if (reply.value(QStringLiteral("ok")).toBool())
        return std::nullopt;
    return "cannot type into \"" + roadText(name)
        + "\": " + roadText(reply.value(QStringLiteral("error")).toString());
}

QJsonValue RoadSession::read(const QString& name, const QString& prop, const QJsonObject& where)
{
    const QJsonObject command {{QStringLiteral("op"), QStringLiteral("read")}, {QStringLiteral("name"), name},
        {QStringLiteral("prop"), prop}, {QStringLiteral("where"), where}};
    QJsonObject reply = call(command);
    if (!reply.value(QStringLiteral("ok")).toBool() && reveal(name, where))
        reply = call(command);
    return reply.value(QStringLiteral("value"));
}

// The account's popup notice, which the account home opens over itself once per run: the user
// reads it and presses "我知道了".
std::optional<std::string> RoadSession::closeNotice()
{
    if (!shown(QStringLiteral("noticeClose")))
        return std::nullopt;
    if (auto failure = click(QStringLiteral("noticeClose")))
        return failure;
    if (!roadEventually([&] { return !shown(QStringLiteral("noticeClose")); }, kScreenMs))
        return "the popup notice does not close";
    return std::nullopt;
}

// The node card on the account home leads to the proxies page.
std::optional<std::string> RoadSession::openProxies()
{
    if (auto failure = click(QStringLiteral("nodeCard")))
        return failure;
    if (!roadEventually([&] { return shown(QStringLiteral("proxiesPage")); }, kScreenMs))
        return "the node card does not open the proxies page";
    return std::nullopt;
}

std::optional<std::string> RoadSession::shot(const QString& name)
{
    QDir().mkpath(options_.shotsDir);
    const QString path
        = QDir(options_.shotsDir).filePath(name + options_.shotSuffix + QStringLiteral(".png"));
    const QJsonObject reply
        = call({{QStringLiteral("op"), QStringLiteral("shot")}, {QStringLiteral("path"), path}});
    if (!reply.value(QStringLiteral("ok")).toBool())
        return "the screenshot " + roadText(path)
            + " failed: " + roadText(reply.value(QStringLiteral("error")).toString());
    lastShot_ = path;
    return std::nullopt;
}

std::optional<std::string> RoadSession::signIn()
{
    if (auto failure = waitShown(QStringLiteral("emailInput"), kStartMs))
        return "the gate did not show the sign-in page: " + *failure;
    if (shown(QStringLiteral("homePage")))
        return "the account home showed before any sign-in";
    if (auto failure = shot(QStringLiteral("road-01-sign-in")))
        return failure;
    if (auto failure = type(QStringLiteral("emailInput"), QString::fromLatin1(kDemoEmail)))
        return failure;
    if (auto failure = type(QStringLiteral("passwordInput"), QString::fromLatin1(kDemoPassword)))
        return failure;
    if (read(QStringLiteral("emailInput"), QStringLiteral("text")).toString() != QLatin1String(kDemoEmail))
        return "the e-mail input holds \""
            + roadText(read(QStringLiteral("emailInput"), QStringLiteral("text")).toString())
            + "\" after typing";
    if (auto failure = click(QStringLiteral("primaryButton")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("powerButton"), kStartMs)) {
        const QString banner = read(QStringLiteral("errorBanner"), QStringLiteral("message")).toString();
        return "the account home did not follow the sign-in: " + *failure
            + (banner.isEmpty() ? std::string() : " (the sign-in page says \"" + roadText(banner) + "\")");
    }
    // The plan and the remaining traffic of the demo subscription.
    QString expiry;
    QString remaining;
    const bool summary = roadEventually(
        [&] {
            expiry = read(QStringLiteral("expireText"), QStringLiteral("text")).toString();
            remaining = read(QStringLiteral("remainingText"), QStringLiteral("text")).toString();
            return !expiry.isEmpty() && expiry != QStringLiteral("暂无套餐")
                && remaining.contains(QLatin1String("GB"));
        },
        kScreenMs);
    if (!summary)
        return "the account home shows no plan: expiry \"" + roadText(expiry) + "\", remaining \""
            + roadText(remaining) + "\"";
    // 200 GiB of which 18.5 and 64.25 GiB are used: 117.25 left, shown to one decimal.
    if (!remaining.contains(QLatin1String("117.3 GB")))
        return "the remaining traffic reads \"" + roadText(remaining) + "\", not 117.3 GB";
    // The imported profile is current once the kernel has its configuration and the node card
    // names the first group's proxy.
    QString node;
    if (!roadEventually(
            [&] {
                node = read(QStringLiteral("nodeName"), QStringLiteral("text")).toString();
                return kernelRequests().contains("setupConfig") && !node.isEmpty()
                    && node != QStringLiteral("点击选择接入点");
            },
            kKernelMs))
        return "the imported profile was not applied: the node card reads \"" + roadText(node) + "\"";
    return shot(QStringLiteral("road-02-account-home"));
}

bool RoadSession::kernelChangedProxy(const QString& group, const QString& proxy) const
{
    for (const QByteArray& line : kernelRequests().split('\n')) {
        const QJsonObject request = QJsonDocument::fromJson(line).object();
        if (request.value(QStringLiteral("method")).toString() != QLatin1String("changeProxy"))
            continue;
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
    chosenGroup_ = QStringLiteral("节点选择");
    chosenProxy_ = QStringLiteral("日本 01");
    // The node card on the account home leads to the proxies page.
    if (auto failure = openProxies())
        return failure;
    for (const QString& group : {QStringLiteral("节点选择"), QStringLiteral("自动选择")}) {
        if (auto failure = waitShown(QStringLiteral("tab_") + group, kScreenMs))
            return "the proxies page does not list the group: " + *failure;
    }
    if (auto failure = click(QStringLiteral("tab_") + chosenGroup_))
        return failure;
    const QJsonObject chosen = roadWhere("name", chosenProxy_);
    if (auto failure = waitShown(QStringLiteral("proxyCard"), kScreenMs, chosen))
        return failure;
    if (auto failure = click(QStringLiteral("proxyCard"), chosen))
        return failure;
    if (!roadEventually([&] { return kernelChangedProxy(chosenGroup_, chosenProxy_); }, kKernelMs))
        return "the kernel never got \"changeProxy\" for " + roadText(chosenGroup_) + " / "
            + roadText(chosenProxy_) + "; its requests:\n" + kernelRequests().toStdString();
    if (!roadEventually(
            [&] { return read(QStringLiteral("proxyCard"), QStringLiteral("selected"), chosen).toBool(); },
            kScreenMs))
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
    if (auto failure = click(QStringLiteral("delayTestButton")))
        return failure;
    int tested = 0;
    const bool settled = roadEventually(
        [&] {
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
        },
        kScreenMs);
    if (!settled)
        return std::to_string(tested) + " of " + std::to_string(cards)
            + " cards left the testing state with a delay";
    return shot(QStringLiteral("road-04-delays-tested"));
}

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
    if (auto failure = click(QStringLiteral("appBarBack")))
        return "no way back from the proxies page: " + *failure;
    if (auto failure = waitShown(QStringLiteral("powerButton"), kScreenMs))
        return "back from the proxies page: " + *failure;
    if (shown(QStringLiteral("proxiesPage")))
        return "the proxies page is still shown after going back";
    if (!roadEventually(
            [&] {
                return read(QStringLiteral("nodeName"), QStringLiteral("text")).toString() == chosenProxy_;
            },
            kScreenMs))
        return "the account home does not name the chosen proxy but \""
            + roadText(read(QStringLiteral("nodeName"), QStringLiteral("text")).toString()) + "\"";
    if (auto failure = closeNotice())
        return failure;
    if (auto failure = click(QStringLiteral("powerButton")))
        return failure;
    if (!roadEventually([&] { return kernelRequests().contains("\"startListener\""); }, kKernelMs))
        return "the kernel never got \"startListener\"";
    if (!roadEventually([&] { return systemProxyIs(true); }, kKernelMs))
        return "the system proxy is not 127.0.0.1:7890: "
            + roadReadFile(home_.filePath(QStringLiteral("proxy.json"))).toStdString();
    if (!roadEventually(
            [&] {
                return read(QStringLiteral("powerState"), QStringLiteral("text")).toString()
                    == QStringLiteral("已连接");
            },
            kScreenMs))
        return "the power control does not read connected";
    // No screen of the account navigation shows the traffic figures; the client samples them
    // from the kernel every second while connected, which the kernel's log shows.
    const auto samplesSinceStart = [&] {
        const QByteArray log = kernelRequests();
        return log.mid(log.indexOf("\"startListener\"")).count("\"getTotalTraffic\"");
    };
    if (!roadEventually([&] { return samplesSinceStart() >= 2; }, kScreenMs))
        return "the traffic figures are not sampled while connected";
    return shot(QStringLiteral("road-05-connected"));
}

std::optional<std::string> RoadSession::powerOff()
{
    if (auto failure = click(QStringLiteral("powerButton")))
        return failure;
    if (!roadEventually([&] { return kernelRequests().contains("\"stopListener\""); }, kKernelMs))
        return "the kernel never got \"stopListener\"";
    if (!roadEventually([&] { return systemProxyIs(false); }, kKernelMs))
        return "the system proxy was not cleared: "
            + roadReadFile(home_.filePath(QStringLiteral("proxy.json"))).toStdString();
    if (!roadEventually(
            [&] {
                return read(QStringLiteral("powerState"), QStringLiteral("text")).toString()
                    == QStringLiteral("未连接");
            },
            kScreenMs))
        return "the power control does not read disconnected";
    // The control's colour fades from green to grey over 400 ms; the shot shows where it ends.
    const bool grey = roadEventually(
        [&] {
            // "#rrggbb", or "#aarrggbb" with its alpha first.
            const QString tone = read(QStringLiteral("homePage"), QStringLiteral("powerTone")).toString();
            if (tone.size() < 7)
                return false;
            bool ok = true;
            const auto channel = [&](int fromEnd) {
                bool parsed = false;
                const int value = tone.right(fromEnd).left(2).toInt(&parsed, 16);
                ok = ok && parsed;
                return value;
            };
            const int red = channel(6), green = channel(4), blue = channel(2);
            return ok && std::abs(green - red) < 24 && std::abs(green - blue) < 24;
        },
        kScreenMs);
    if (!grey)
        return "the power control stays green once disconnected";
    return shot(QStringLiteral("road-06-disconnected"));
}

std::optional<std::string> RoadSession::waitExit(int timeoutMs)
{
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
    driver_.disconnect();
    if (!app_.waitForFinished(timeoutMs))
        return "the client did not end after \"exit\" in the tray menu";
    collectOutput();
    if (app_.exitStatus() != QProcess::NormalExit || app_.exitCode() != 0)
        return "the client ended with " + std::to_string(app_.exitCode());
    if (!roadEventually([&] { return roadProcessGone(kernels.front()); }, kKernelMs))
        return "the kernel outlived the client";
    return std::nullopt;
}

std::optional<std::string> RoadSession::exitAndStartAgain()
{
    if (auto failure = waitExit(kStartMs))
        return failure;
    if (auto failure = startApp())
        return "second start: " + *failure;
    // Signed in from the stored login: the account home comes without the sign-in page between.
    bool signInShown = false;
    const bool home = roadEventually(
        [&] {
            signInShown = signInShown || shown(QStringLiteral("emailInput"));
            return shown(QStringLiteral("powerButton"));
        },
        kStartMs);
    if (signInShown)
        return "second start: the sign-in page showed despite the stored login";
    if (!home)
        return "second start: the account home never showed";
    if (auto failure = openProxies())
        return "second start: " + *failure;
    if (auto failure = waitShown(QStringLiteral("tab_") + chosenGroup_, kScreenMs))
        return "second start: " + *failure;
    if (auto failure = click(QStringLiteral("tab_") + chosenGroup_))
        return "second start: " + *failure;
    const QJsonObject chosen = roadWhere("name", chosenProxy_);
    if (!roadEventually(
            [&] { return read(QStringLiteral("proxyCard"), QStringLiteral("selected"), chosen).toBool(); },
            kScreenMs))
        return "second start: " + roadText(chosenProxy_) + " is no longer the chosen proxy of "
            + roadText(chosenGroup_);
    if (auto failure = waitExit(kStartMs))
        return "second start: " + *failure;
    return std::nullopt;
}

} // namespace quenzit::road
