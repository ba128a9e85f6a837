// The new user's main road, driven through the real processes: the fake account service, the
// runner (which starts the pipe server and the stand-in kernel) in a home folder of its own, and
// the interface pressed through its items by object name over the runner's UI driver. Shared by
// the end-to-end test and the road screenshots of `./dev shots`.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenzit::road {

// The demo account the fake account service knows and `./dev run` names in the README.
inline constexpr const char* kDemoEmail = "demo@quenzit.test";
inline constexpr const char* kDemoPassword = "quenzit-demo";

// A failed step: what was expected and what was seen.
struct RoadFailure {
    std::string step;
    std::string detail;
};

// How long one step of a road may take before the road calls it hung: minutes, where a crowded
// machine takes seconds. No step is judged by how soon it comes.
inline constexpr int kRoadStepMs = 180000;

// Polls with a bound; processes, files and the window are watched for readiness, never slept on.
bool roadEventually(const std::function<bool()>& condition, int timeoutMs);

// What a failed road test leaves for the person reading it goes beside ctest's own LastTest.log
// when run by ctest, else into the working folder. Writes `contents` there as `name`; the path.
QString keepBesideTestLog(const QString& name, const QByteArray& contents);

// One line-per-command conversation with the runner's UI driver.
class UiDriverClient {
public:
    bool connectTo(const QString& path, int timeoutMs);
    // The reply, or {"ok": false, "error"} when the driver did not answer in time. Each command
    // carries its own id: the late answer to one given up on is never taken for the next's.
    QJsonObject call(const QJsonObject& command, int timeoutMs = kRoadStepMs);
    void disconnect();

private:
    std::unique_ptr<QLocalSocket> socket_;
    QByteArray pending_;
    qint64 lastId_ = 0;
};

class RoadSession {
public:
    struct Options {
        QString runner; // the runner's executable
        QString accountFake; // the fake account service's executable
        QString shotsDir; // where the step screenshots go
        QString shotSuffix; // appended to each shot's name ("-400")
        int width = 1280;
        int height = 800;
    };
    explicit RoadSession(Options options);
    ~RoadSession();

    // The whole road; the first failing step ends it.
    std::optional<RoadFailure> run();

    // The last screenshot written, empty before the first.
    const QString& lastShot() const { return lastShot_; }
    // A copy of the last screenshot beside the test's log, named `prefix` and the shot's own name:
    // its path, or "(none taken)".
    QString keepLastShot(const QString& prefix) const;
    // What the runner printed, both streams, all of its starts.
    const QByteArray& appOutput() const { return appOutput_; }
    QByteArray kernelRequests() const;
    QByteArray shellLog() const;
    // Seconds each step took, in order.
    const QStringList& timings() const { return timings_; }

protected:
    struct Step {
        const char* name;
        // The reason it failed, or nothing.
        std::function<std::optional<std::string>()> run;
    };
    // Runs the steps in order, timing each, until one fails; a client still running then leaves
    // a shot named `failureShot` of the screen as the step left it.
    std::optional<RoadFailure> runSteps(const std::vector<Step>& steps, const QString& failureShot);

    // Each returns the reason it failed, or nothing.
    std::optional<std::string> startAccountService();
    std::optional<std::string> startApp();
    std::optional<std::string> signIn();
    std::optional<std::string> chooseProxyAndTestDelays();
    std::optional<std::string> powerOn();
    std::optional<std::string> powerOff();
    std::optional<std::string> exitAndStartAgain();

    // Driver helpers; each failure is phrased for a person reading the test's output.
    QJsonObject call(QJsonObject command);
    bool shown(const QString& name, const QJsonObject& where = {});
    std::optional<std::string> waitShown(const QString& name, int timeoutMs, const QJsonObject& where = {});
    bool reveal(const QString& name, const QJsonObject& where = {});
    // Presses the item once (at `at`, fractions of its size, else its centre), as soon as the press
    // would reach it (the driver's "press"): the account's notice closed first, scrolled into view.
    // The caller waits for what the press causes.
    std::optional<std::string> click(
        const QString& name, const QJsonObject& where = {}, const QJsonArray& at = {});
    // Waits until a press at the item would reach it (the driver's "pressable"): before a key or
    // a pointer resting on it, which the driver gives as they come.
    std::optional<std::string> waitPressable(const QString& name, const QJsonObject& where = {});
    // Waits until nothing in the window moves (the driver's "settled"): before a key or a button
    // of the mouse, which go where the focus and the pages are at that moment.
    std::optional<std::string> waitSettled();
    std::optional<std::string> type(const QString& name, const QString& text);
    QJsonValue read(const QString& name, const QString& prop, const QJsonObject& where = {});
    std::optional<std::string> shot(const QString& name);
    std::optional<std::string> closeNotice();
    std::optional<std::string> openProxies();
    std::optional<std::string> waitExit(int timeoutMs);
    void collectOutput();
    bool systemProxyIs(bool enabled) const;
    bool kernelChangedProxy(const QString& group, const QString& proxy) const;

    // What the stand-in kernel is told besides where to log its requests (its "methods" script).
    QJsonObject kernelScript_;
    Options options_;
    QTemporaryDir home_;
    QProcess account_;
    QProcess app_;
    UiDriverClient driver_;
    QString configUrls_;
    QString configKey_;
    QString lastShot_;
    QByteArray appOutput_;
    QStringList timings_;
    QString chosenGroup_;
    QString chosenProxy_;
};

} // namespace quenzit::road
