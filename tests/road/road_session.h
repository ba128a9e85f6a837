// The new user's main road, driven through the real processes: the fake account service, the
// runner (which starts the pipe server and the stand-in kernel) in a home folder of its own, and
// the interface pressed through its items by object name over the runner's UI driver. Shared by
// the end-to-end test and the road screenshots of `./dev shots`.
#pragma once

#include "screen_session.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenzit::road {

// A failed step: what was expected and what was seen.
struct RoadFailure {
    std::string step;
    std::string detail;
};

// What a failed road test leaves for the person reading it goes beside ctest's own LastTest.log
// when run by ctest, else into the working folder. Writes `contents` there as `name`; the path.
QString keepBesideTestLog(const QString& name, const QByteArray& contents);

class RoadSession : public ScreenSession {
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
    // Signed in as the demo user: the subscription imported and applied, its plan on the home.
    std::optional<std::string> signInAndApply();
    std::optional<std::string> chooseProxyAndTestDelays();
    std::optional<std::string> powerOn();
    std::optional<std::string> powerOff();
    std::optional<std::string> exitAndStartAgain();

    std::optional<std::string> shot(const QString& name);
    std::optional<std::string> openProxies();
    // Exit chosen in the tray: the client and its kernel end.
    std::optional<std::string> waitExit();
    void collectOutput();
    // The client's pipes are drained before each command to its window.
    void beforeCall() override { collectOutput(); }
    bool systemProxyIs(bool enabled) const;
    bool kernelChangedProxy(const QString& group, const QString& proxy) const;

    // What the stand-in kernel is told besides where to log its requests (its "methods" script).
    QJsonObject kernelScript_;
    Options options_;
    QTemporaryDir home_;
    QProcess account_;
    QProcess app_;
    QString configUrls_;
    QString configKey_;
    QString lastShot_;
    QByteArray appOutput_;
    QStringList timings_;
    QString chosenGroup_;
    QString chosenProxy_;
};

} // namespace quenzit::road
