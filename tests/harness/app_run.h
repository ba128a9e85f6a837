// Runs of the real runner over a home of its own, for the end-to-end tests: the shell and kernel
// stand-ins are steered through files the test can rewrite while the app runs, the home can be
// seeded the way the app stores its data, and every wait is bounded.
#pragma once

#include "common/credentials/memory_credential_store.h"
#include "common/files/app_path.h"
#include "common/time/await_blocking.h"
#include "core/storage/preferences.h"
#include "database/database.h"
#include "database/profiles_dao.h"
#include "models/config/config.h"
#include "models/profile/profile.h"
#include "models/profile/script.h"
#include "screen_session.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quenzit::e2e {

using road::eventually;
using road::kPatienceMs;
using road::ScreenSession;

// A step of the UI session as a test's assertion: its failure's reason, or success.
inline ::testing::AssertionResult ok(const std::optional<std::string>& failure)
{
    if (failure)
        return ::testing::AssertionFailure() << *failure;
    return ::testing::AssertionSuccess();
}

// From the account's home to the confirmation of "Clear Data": the user centre, its tools, the
// developer screen (the developer mode on), and the entry that asks first.
inline std::optional<std::string> openClearData(ScreenSession& ui)
{
    return ui.goThrough(
        {"accelNavItem_profile", "supportTools", "DeveloperItem", "clearDataItem", "confirmButton"});
}

inline bool waitForLine(
    QProcess& process, const QByteArray& line, QByteArray& seen, int timeoutMs = kPatienceMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        seen += process.readAllStandardOutput();
        if (seen.contains(line))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(100);
    }
    return false;
}

inline QByteArray readRunFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeRunFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

// The process ends by itself, on the exit path it was sent down, with 0.
inline void finishesCleanly(QProcess& process)
{
    ASSERT_TRUE(process.waitForFinished(kPatienceMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
}

// A termination request ends the process through the exit path with 0.
inline void terminateCleanly(QProcess& process)
{
    process.terminate();
    finishesCleanly(process);
}

// The children of the process whose program's name starts with `name`, zombies left out.
inline std::vector<qint64> childrenNamed(qint64 parent, const QByteArray& name)
{
    std::vector<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QByteArray stat = readRunFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const int close = stat.lastIndexOf(')');
        if (close < 0 || !stat.mid(0, close).contains("(" + name))
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[0] != "Z" && fields[1].toLongLong() == parent)
            found.push_back(pid);
    }
    return found;
}

// The stand-in kernels the process started (children named quenzitCore).
inline std::vector<qint64> kernelChildren(qint64 parent)
{
    return childrenNamed(parent, "quenzitCore");
}

inline bool processGone(qint64 pid)
{
    const QByteArray stat = readRunFile(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return true;
    const int close = stat.lastIndexOf(')');
    return close >= 0 && stat.mid(close + 2, 1) == "Z";
}

// One run of the real runner over a home of its own, with the shell and kernel stand-ins
// controlled through files the test can rewrite while the app runs.
class AppRun {
public:
    explicit AppRun(QTemporaryDir& home)
        : home_(home)
    {
        writeControl({});
        setKernelControl(false);
    }

    QString path(const char* name) const { return home_.filePath(QString::fromLatin1(name)); }
    QString shellLogPath() const { return path("shell.log"); }
    QString proxyStatePath() const { return path("proxy.json"); }
    QString kernelControlPath() const { return path("kernel.json"); }
    QString kernelRequestsPath() const { return path("kernel-requests.log"); }
    QString kernelLoadsPath() const { return path("kernel-loads.log"); }
    QString driverSocketPath() const { return path("driver.sock"); }
    // The app's own folder, where the platform puts per-user application data.
    QString appHome() const { return path("data/Quenzit/Quenzit"); }
    AppPath appPaths() const
    {
        return AppPath({appHome(), appHome() + QStringLiteral("/tmp"), appHome(), appHome()},
            [] { return std::string("seed"); });
    }

    // The shell control with the given tray steps and the messages the window-extras plug-in
    // sends, each once (a list of texts in JSON, without its brackets).
    void writeControl(const QByteArray& traySteps, const QByteArray& windowExtSend = {})
    {
        writeRunFile(path("shell.json"),
            QStringLiteral(
                R"({"log": "%1", "systemProxy": {"state": "%2"}, "tray": [%3], "windowExt": {"send": [%4]}})")
                .arg(shellLogPath(), proxyStatePath(), QString::fromUtf8(traySteps),
                    QString::fromUtf8(windowExtSend))
                .toUtf8());
    }
    // The kernel logs its requests and what each "setupConfig" loaded; told to, it stays when
    // its pipe goes, and `methods` (a JSON object's members, without its braces) scripts its
    // answers, e.g. "\"getTraffic\": {\"crash\": true}" to have it die on the next sample. A kernel
    // started from then on waits `connectDelayMs` before it connects.
    void setKernelControl(bool outlivePipe, const QByteArray& methods = {}, int connectDelayMs = 0)
    {
        writeRunFile(kernelControlPath(),
            QStringLiteral(
                R"({"requestLog": "%1", "loadLog": "%2", "outlivePipe": %3, "methods": {%4}, "connectDelayMs": %5})")
                .arg(kernelRequestsPath(), kernelLoadsPath(),
                    outlivePipe ? QStringLiteral("true") : QStringLiteral("false"),
                    QString::fromUtf8(methods))
                .arg(connectDelayMs)
                .toUtf8());
    }

    // The kernel also writes these lines to its error output as it starts, all in one write.
    void setKernelErrorLines(const QStringList& lines)
    {
        QJsonObject control = QJsonDocument::fromJson(readRunFile(kernelControlPath())).object();
        control.insert(QStringLiteral("stderr"), QJsonArray::fromStringList(lines));
        writeRunFile(kernelControlPath(), QJsonDocument(control).toJson(QJsonDocument::Compact));
    }

    // A variable of the client's environment beside the ones every run has.
    void setEnvironment(const QString& name, const QString& value) { environment_[name] = value; }

    // With `driven`, the runner's UI driver listens at driverSocketPath().
    void start(QProcess& process, bool driven = false) const
    {
        auto env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : environment_)
            env.insert(name, value);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
        env.insert(QStringLiteral("QUENZIT_SHELL_CONTROL"), path("shell.json"));
        env.insert(QStringLiteral("QUENZIT_KERNEL_CONTROL"), kernelControlPath());
        if (driven)
            env.insert(QStringLiteral("QUENZIT_UI_DRIVER"), driverSocketPath());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUENZIT_TEST_RUNNER_PATH), {});
    }

    // Starts the runner and waits until its kernel is connected and its start-up is through (the
    // tray's commands take effect from then on); `seen` collects its output.
    ::testing::AssertionResult startReady(QProcess& process, QByteArray& seen, bool driven = false) const
    {
        start(process, driven);
        if (!process.waitForStarted(kPatienceMs))
            return ::testing::AssertionFailure() << "the runner did not start";
        if (!waitForLine(process, "[Core] connected\n", seen))
            return ::testing::AssertionFailure()
                << "the kernel never connected:\n"
                << seen.constData() << process.readAllStandardError().constData();
        if (!waitForLine(process, "[APP] start-up done\n", seen))
            return ::testing::AssertionFailure()
                << "the start-up never finished:\n"
                << seen.constData() << process.readAllStandardError().constData();
        return ::testing::AssertionSuccess();
    }

    QByteArray shellLog() const { return readRunFile(shellLogPath()); }
    // Every line of the app's diagnostic log files, oldest file first.
    QByteArray diagnosticLog() const
    {
        QByteArray lines;
        const QDir folder(QDir(appHome()).filePath(QStringLiteral("diagnostic_logs")));
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
            lines += readRunFile(folder.filePath(name));
        return lines;
    }
    QByteArray kernelRequests() const { return readRunFile(kernelRequestsPath()); }
    QByteArray kernelLoads() const { return readRunFile(kernelLoadsPath()); }
    QString preferencesPath() const { return appPaths().preferencesFilePath(); }
    // The stored preferences file as JSON; empty when missing or unreadable.
    QJsonObject storedPreferences() const
    {
        return QJsonDocument::fromJson(readRunFile(preferencesPath())).object();
    }
    // The settings the stored preferences hold; none while they hold none.
    std::optional<Config> storedConfig() const
    {
        const QJsonObject stored = storedPreferences();
        if (!stored.value(QStringLiteral("config")).isString())
            return std::nullopt;
        MemoryCredentialStore credentials;
        return Config::fromJson(
            Json::parse(stored.value(QStringLiteral("config")).toString().toStdString()), credentials);
    }
    // The settings the stored preferences hold, as settings text so that a difference names its
    // field. The window's placement is left at its default: the window records its own size and
    // position whenever the platform reports them, which may be before or after any given line.
    std::string storedSettingsBesideWindow() const
    {
        std::optional<Config> read = storedConfig();
        if (!read)
            return "no stored settings";
        read->windowProps = {};
        return toJson(*read).dump(1);
    }
    // Whether the stored settings hold the window's size and position. The window records them
    // when the platform reports them after it shows, and settings are saved 600 ms after their
    // last change: a start's last write of its own may land after its start-up is through.
    bool storedWindowPlaced() const
    {
        const std::optional<Config> stored = storedConfig();
        if (!stored)
            return false;
        const WindowProps& window = stored->windowProps;
        return window.width > 0 && window.height > 0 && window.top && window.left;
    }
    // The files beside the preferences file that start-up set aside.
    QStringList setAside() const
    {
        const QFileInfo preferences(preferencesPath());
        return preferences.dir().entryList(
            {preferences.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
    }

    // Settings saved by the app's own store, at today's layout.
    void seedSettings(const Config& config) const
    {
        QDir().mkpath(appHome());
        MemoryCredentialStore credentials;
        Preferences preferences(openPreferencesStore(preferencesPath()), credentials);
        ASSERT_TRUE(preferences.saveConfig(config));
        preferences.setVersion();
    }
    // A profile as the app keeps it: its row in the database and its file in the profiles folder.
    void seedProfile(const Profile& profile, const QByteArray& yaml) const
    {
        const AppPath paths = appPaths();
        writeRunFile(paths.getProfilePath(profile.id), yaml);
        db::Database database({[path = paths.databasePath().toStdString()] { return path; }, {}});
        awaitBlocking(db::ProfilesDao(database).put(profile));
        awaitBlocking(database.close());
    }
    // An override script as the app keeps it: its row in the database and its body file.
    void seedScript(const Script& script, const QByteArray& body) const
    {
        const AppPath paths = appPaths();
        writeRunFile(paths.getScriptPath(script.id), body);
        db::Database database({[path = paths.databasePath().toStdString()] { return path; }, {}});
        awaitBlocking(db::ScriptsDao(database).put(script));
        awaitBlocking(database.close());
    }

    // Every file of the home but the test's own, the logs and the locks (the second instance meets
    // the lock by trying it), with its size and time stamp.
    std::map<std::string, std::string> storedData() const
    {
        std::map<std::string, std::string> files;
        QDirIterator it(home_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QFileInfo info(file);
            if (info.path() == home_.path() || file.contains(QStringLiteral("log"))
                || file.endsWith(QStringLiteral(".lock")))
                continue;
            files[file.toStdString()]
                = std::to_string(info.size()) + '@' + std::to_string(info.lastModified().toMSecsSinceEpoch());
        }
        return files;
    }

private:
    QTemporaryDir& home_;
    std::map<QString, QString> environment_;
};

// A profile of three proxies in one group, as a user's subscription might hold it.
inline constexpr const char* kSeededProfileYaml = R"(proxies:
  - {name: Seed HK, type: ss, server: hk.example.test, port: 8388, cipher: aes-128-gcm, password: a}
  - {name: Seed JP, type: trojan, server: jp.example.test, port: 443, password: b}
  - {name: Seed US, type: socks5, server: us.example.test, port: 1080}
proxy-groups:
  - {name: Seeded, type: select, proxies: [Seed HK, Seed JP, Seed US]}
rules:
  - MATCH,Seeded
)";
inline constexpr const char* kSeededNames[] = {"Seed HK", "Seed JP", "Seed US", "Seeded"};

// The home of a user with one imported profile, chosen as the current one in `config`, and
// overridden by a script of `scriptBody` when one is given.
inline void seedOneProfile(const AppRun& run, Config config = {}, const char* scriptBody = nullptr)
{
    Profile profile = Profile::normal("Seeded");
    profile.id = 1700000000001;
    profile.autoUpdate = false;
    if (scriptBody) {
        Script script;
        script.id = 1700000000002;
        script.label = "override";
        script.lastUpdateTime = QDateTime::currentDateTime();
        run.seedScript(script, scriptBody);
        profile.overwriteType = OverwriteType::script;
        profile.scriptId = script.id;
    }
    run.seedProfile(profile, kSeededProfileYaml);
    config.currentProfileId = profile.id;
    run.seedSettings(config);
}

// The system proxy as the stand-in plug-in last left it.
inline bool systemProxyEnabled(const AppRun& run)
{
    return QJsonDocument::fromJson(readRunFile(run.proxyStatePath()))
        .object()
        .value(QStringLiteral("enabled"))
        .toBool();
}

// A process that ended through the exit path stopped its kernel child before letting go of it,
// rather than leaving it to be killed as the process went down.
inline void kernelStoppedBeforeTheEnd(QProcess& process)
{
    const QByteArray errors = process.readAllStandardError();
    EXPECT_FALSE(errors.contains("QProcess: Destroyed while process")) << errors.constData();
}

// Whether the stand-in tray was last drawn visible.
inline bool trayShown(const AppRun& run)
{
    bool visible = false;
    for (const QByteArray& line : run.shellLog().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QStringLiteral("piece")).toString() == QLatin1String("tray"))
            visible = entry.value(QStringLiteral("visible")).toBool();
    }
    return visible;
}

// The tray as it was last drawn: its icon and its menu's labels.
struct TrayDrawn {
    QByteArray icon;
    QStringList menu;
};

inline TrayDrawn lastTrayDrawing(const AppRun& run)
{
    TrayDrawn drawn;
    for (const QByteArray& line : run.shellLog().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QStringLiteral("piece")).toString() != QLatin1String("tray"))
            continue;
        drawn.icon = entry.value(QStringLiteral("icon")).toString().toUtf8();
        drawn.menu.clear();
        for (const QJsonValue& label : entry.value(QStringLiteral("menu")).toArray())
            drawn.menu << label.toString();
    }
    return drawn;
}

// The status messages the client logged in `seen` so far.
inline QList<QByteArray> toldIn(QProcess& process, QByteArray& seen)
{
    while (process.waitForReadyRead(0)) { }
    seen += process.readAllStandardOutput();
    QList<QByteArray> shown;
    for (const QByteArray& line : seen.split('\n')) {
        if (line.startsWith("[APP] message: "))
            shown << line.mid(int(qstrlen("[APP] message: ")));
    }
    return shown;
}

// The client's own texts in English, whatever the machine's language.
inline void useEnglish(AppRun& run)
{
    run.setEnvironment(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    run.setEnvironment(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    run.setEnvironment(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
}

// The kernel's requests as its log has them, method names in order, from the `from`-th on.
inline QStringList kernelMethodsOf(const AppRun& run, qsizetype from = 0)
{
    QStringList methods;
    for (const QByteArray& line : run.kernelRequests().split('\n')) {
        const QString method
            = QJsonDocument::fromJson(line).object().value(QStringLiteral("method")).toString();
        if (!method.isEmpty())
            methods << method;
    }
    return methods.mid(from);
}

// Kills the kernel the client runs and waits until the client has noticed.
inline ::testing::AssertionResult killKernel(QProcess& process, QByteArray& seen)
{
    const std::vector<qint64> kernels = kernelChildren(process.processId());
    if (kernels.size() != 1)
        return ::testing::AssertionFailure() << kernels.size() << " kernels";
    ::kill(pid_t(kernels.front()), SIGKILL);
    if (!eventually([&] {
            toldIn(process, seen);
            return seen.contains("kernel lost");
        }))
        return ::testing::AssertionFailure() << "the loss went unnoticed:\n" << seen.constData();
    return ::testing::AssertionSuccess();
}

// Start chosen in the tray (as its step `id`) brings a fresh kernel up and connects on it: the
// system proxy is set, the tray's icon reads connected, and the kernel's first request since was
// its initialisation. `sent` gets the methods the kernel was sent since; `seen` (the client's
// output) goes into the message of a failure.
inline ::testing::AssertionResult trayStartConnectsOnAFreshKernel(
    AppRun& run, int id, const QByteArray& seen, QStringList& sent)
{
    const qsizetype before = kernelMethodsOf(run).size();
    run.writeControl(QStringLiteral(R"({"id": %1, "choose": "toggleStart"})").arg(id).toUtf8());
    if (!eventually(
            [&] { return systemProxyEnabled(run) && lastTrayDrawing(run).icon.contains("status_2"); }))
        return ::testing::AssertionFailure()
            << "never connected; the kernel was sent "
            << kernelMethodsOf(run, before).join(QLatin1String(", ")).toStdString() << "\n"
            << seen.constData();
    sent = kernelMethodsOf(run, before);
    if (sent.isEmpty() || sent.front() != QLatin1String("getIsInit"))
        return ::testing::AssertionFailure()
            << "the kernel was not initialised first: " << sent.join(QLatin1String(", ")).toStdString();
    return ::testing::AssertionSuccess();
}

// The fake account service on a port of its own, with the address and key the client needs.
struct AccountFake {
    QProcess process;
    QString configUrls;
    QString configKey;

    ::testing::AssertionResult start()
    {
        process.start(QStringLiteral(QUENZIT_ROAD_ACCOUNT_FAKE), {});
        if (!process.waitForStarted(kPatienceMs))
            return ::testing::AssertionFailure() << "the fake account service did not start";
        QByteArray printed;
        if (!eventually([&] {
                process.waitForReadyRead(50);
                printed += process.readAllStandardOutput();
                return printed.contains("QUENZIT_CONFIG_PRIVATE_KEY=") && printed.endsWith('\n');
            }))
            return ::testing::AssertionFailure() << "no address printed: " << printed.constData();
        for (const QByteArray& line : printed.split('\n')) {
            const QString value = QString::fromUtf8(line.mid(line.indexOf('=') + 1));
            if (line.startsWith("QUENZIT_CONFIG_URLS="))
                configUrls = value;
            else if (line.startsWith("QUENZIT_CONFIG_PRIVATE_KEY="))
                configKey = value;
        }
        return ::testing::AssertionSuccess();
    }
    // The client of `run` signs in against this service.
    void serve(AppRun& run) const
    {
        run.setEnvironment(QStringLiteral("QUENZIT_CONFIG_URLS"), configUrls);
        run.setEnvironment(QStringLiteral("QUENZIT_CONFIG_PRIVATE_KEY"), configKey);
    }
    // The client of `run` started with its window against this service, and signed in through
    // that window at 1280 by 800, which `ui` drives.
    ::testing::AssertionResult startSignedIn(AppRun& run, QProcess& client, ScreenSession& ui) const
    {
        serve(run);
        run.start(client, true);
        if (!client.waitForStarted(kPatienceMs))
            return ::testing::AssertionFailure() << "the client did not start";
        if (auto failure = ui.connectTo(run.driverSocketPath()))
            return ok(failure);
        if (auto failure = ui.resize(1280, 800))
            return ok(failure);
        return ok(ui.signIn());
    }
    ~AccountFake()
    {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(5000);
    }
};

} // namespace quenzit::e2e
