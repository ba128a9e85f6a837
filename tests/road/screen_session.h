// The one client through which the C++ end-to-end tests (the road, the tour, the payments, the
// failed applies and the runner tests) drive the running client's window over its UI driver (see
// platform/driver/screen_driver.h): find, read, type, press, and wait for what a press causes.
//
// A press is made once, when the control can take it: the session waits until the driver says
// nothing keeps the press from reaching the control (the account's notice, which opens over any
// page once its text has come, is closed first, the way a user closes it), then presses through
// the driver's "press". A press the driver refuses reached nothing, so it is looked at and made
// again; one the driver made is never made a second time. The caller then waits for what it
// causes. Every wait is bounded by one patience, kPatienceMs.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocalSocket>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace quenzit::road {

// How long any one wait may take before the test calls the client hung: minutes, where a crowded
// machine takes seconds. It only catches a hang; no step is judged by how soon it comes.
inline constexpr int kPatienceMs = 180000;

// The demo account the fake account service knows and `./dev run` names in the README.
inline constexpr const char* kDemoEmail = "demo@quenzit.test";
inline constexpr const char* kDemoPassword = "quenzit-demo";

// Polls with a bound; processes, files and the window are watched for readiness, never slept on.
bool eventually(const std::function<bool()>& condition, int timeoutMs = kPatienceMs);

// One line-per-command conversation with the runner's UI driver.
class UiDriverClient {
public:
    bool connectTo(const QString& path, int timeoutMs = kPatienceMs);
    // The reply, or {"ok": false, "error"} when the driver did not answer in time. Each command
    // carries its own id: the late answer to one given up on is never taken for the next's.
    QJsonObject call(const QJsonObject& command, int timeoutMs = kPatienceMs);
    void disconnect();

private:
    std::unique_ptr<QLocalSocket> socket_;
    QByteArray pending_;
    qint64 lastId_ = 0;
};

// The window of one running client, as a user at the screen meets it. Each step returns the reason
// it failed, phrased for a person reading the test's output, or nothing.
class ScreenSession {
public:
    ScreenSession() = default;
    ScreenSession(const ScreenSession&) = delete;
    ScreenSession& operator=(const ScreenSession&) = delete;
    virtual ~ScreenSession() = default;

    // Connects to the driver listening at `socket` once the client has opened it.
    std::optional<std::string> connectTo(const QString& socket);
    void disconnect();

    QJsonObject call(QJsonObject command);
    // Whether the item is shown, as a user could see it.
    bool shown(const QString& name, const QJsonObject& where = {});
    // Scrolls an item below the fold into view, as a user would before reading or pressing it;
    // whether it is shown now.
    bool reveal(const QString& name, const QJsonObject& where = {});
    // Waits until the item shows, scrolled to when it lies below the fold.
    std::optional<std::string> waitShown(const QString& name, const QJsonObject& where = {});
    // Waits until the item is no longer shown.
    std::optional<std::string> waitGone(const QString& name);
    // A property of the item, scrolled to first when it is below the fold; undefined while it is
    // not shown.
    QJsonValue read(const QString& name, const QString& prop, const QJsonObject& where = {});
    // The text the item shows; empty while it is not shown.
    QString shownText(const QString& name);
    // Types the text into the item: a click into it (at `at`, fractions of its size, else its
    // centre) once it can take one, then a key per character.
    std::optional<std::string> type(const QString& name, const QString& text, const QJsonArray& at = {});
    // The window at that size, once there is a window to take it.
    std::optional<std::string> resize(int width, int height);

    // Presses the item once (at `at`, fractions of its size, else its centre) when the press would
    // reach it: the account's notice closed first, the item scrolled into view, nothing over it,
    // no page moving. The caller waits for what the press causes.
    std::optional<std::string> press(
        const QString& name, const QJsonObject& where = {}, const QJsonArray& at = {});
    // A way through the screens as a user goes: each item pressed once, then the next one waited
    // for until it is shown; the last is only waited for.
    std::optional<std::string> goThrough(std::initializer_list<const char*> path);
    // Waits until a press at the item would reach it (the driver's "pressable"): before a key or
    // a pointer resting on it, which the driver gives as they come.
    std::optional<std::string> waitPressable(
        const QString& name, const QJsonObject& where = {}, const QJsonArray& at = {});
    // Waits until nothing in the window moves (the driver's "settled"): before a key or a button
    // of the mouse, which go where the focus and the pages are at that moment.
    std::optional<std::string> waitSettled();
    // The account's notice, which the account home opens over itself once per run, closed as the
    // user closes it (its own button), and gone; nothing when it is not open.
    std::optional<std::string> closeNotice();
    // Signs in from the sign-in page and waits for the account's home.
    std::optional<std::string> signIn(const QString& email = QString::fromLatin1(kDemoEmail),
        const QString& password = QString::fromLatin1(kDemoPassword));

protected:
    // Before each command. A session that alone reads the client's output drains it here: no
    // event loop turns in these tests, and pipes left unread would fill and stall the client.
    virtual void beforeCall() { }

    UiDriverClient driver_;
};

} // namespace quenzit::road
