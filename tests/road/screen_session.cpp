/*
 * Drives a window by sending JSON commands, one per line, over a local socket and polling the
 * replies until a condition holds or the patience runs out. At the bottom, the client numbers
 * commands and matches replies to them; above it, the session turns single commands into looks,
 * waits and presses, and those into whole steps such as signing in. Session commands pass through
 * one call, which runs the hook for draining output first. The socket must be connected before the
 * first command. Failures travel upwards as text, each layer putting its own context in front.
 */
#include "screen_session.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>

namespace quenzit::road {

namespace {

std::string uiText(const QString& text)
{
    return text.toStdString();
}

const QString kNoticeClose = QStringLiteral("noticeClose");

} // namespace

// Checks the condition, then sleeps 50 ms, until the time is up. The limit is looked at between
// checks, so a condition that itself blocks can overrun it. The last check after the loop means a
// condition is tried at least once, even with a limit of 0, and one that came true during the
// final sleep still counts.
bool eventually(const std::function<bool()>& condition, int timeoutMs)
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
    return eventually(
        [&] {
            // Each try starts with a new socket, which drops whatever state a failed try left in
            // the old one. The server may not exist yet, so a refused connection just leads to the
            // next try.
            socket_ = std::make_unique<QLocalSocket>();
            socket_->connectToServer(path);
            return socket_->waitForConnected(500);
        },
        timeoutMs);
}

// Sends one command and blocks until the line with the same id comes back. Bytes read past that
// line stay in pending_ for the next call. A missing connection, a lost one and a timeout all give
// a reply with "ok" false, so callers have a single shape to test.
QJsonObject UiDriverClient::call(const QJsonObject& command, int timeoutMs)
{
    const auto failure = [](const QString& error) {
        return QJsonObject {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
    };
    if (!socket_ || socket_->state() != QLocalSocket::ConnectedState)
        return failure(QStringLiteral("the UI driver is not connected"));
    QJsonObject numbered = command;
    const qint64 id = ++lastId_;
    // Replaces an "id" the caller may have set, since the matching below relies on the number
    // counted here.
    numbered[QStringLiteral("id")] = id;
    socket_->write(QJsonDocument(numbered).toJson(QJsonDocument::Compact) + '\n');
    socket_->flush();
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        while (!pending_.contains('\n')) {
            // The timer covers the whole call and is not restarted by a reply to an older command.
            // It is checked while no full line is buffered, so lines already received are still
            // looked at.
            if (timer.elapsed() > timeoutMs || socket_->state() != QLocalSocket::ConnectedState)
                return failure(QStringLiteral("the UI driver did not answer"));
            socket_->waitForReadyRead(100);
            pending_ += socket_->readAll();
        }
        const int end = pending_.indexOf('\n');
        QJsonObject reply = QJsonDocument::fromJson(pending_.left(end)).object();
        pending_.remove(0, end + 1);
        // A line with another id is dropped and the loop reads on. If command 7 timed out and 8 is
        // now waiting, a late answer to 7 is removed from the buffer here and 8 keeps waiting for
        // its own.
        if (reply.value(QStringLiteral("id")).toInteger() == id) {
            reply.remove(QStringLiteral("id"));
            return reply;
        }
    }
}

void UiDriverClient::disconnect()
{
    socket_.reset();
    // Half a line left from this connection would otherwise be joined to the first reply of the
    // next one. lastId_ is kept, so numbers go on rising across connections.
    pending_.clear();
}

std::optional<std::string> ScreenSession::connectTo(const QString& socket)
{
    if (driver_.connectTo(socket))
        return std::nullopt;
    return "the runner's UI driver never listened at " + uiText(socket);
}

void ScreenSession::disconnect()
{
    driver_.disconnect();
}

QJsonObject ScreenSession::call(QJsonObject command)
{
    beforeCall();
    return driver_.call(command);
}

bool ScreenSession::shown(const QString& name, const QJsonObject& where)
{
    // A reply without "found", such as the one for a timeout, reads as false.
    return call({{QStringLiteral("op"), QStringLiteral("find")}, {QStringLiteral("name"), name},
                    {QStringLiteral("where"), where}})
        .value(QStringLiteral("found"))
        .toBool();
}

bool ScreenSession::reveal(const QString& name, const QJsonObject& where)
{
    return call({{QStringLiteral("op"), QStringLiteral("reveal")}, {QStringLiteral("name"), name},
                    {QStringLiteral("where"), where}})
        .value(QStringLiteral("found"))
        .toBool();
}

std::optional<std::string> ScreenSession::waitShown(const QString& name, const QJsonObject& where)
{
    // Scrolling is tried when the plain look fails, so an item already in view is not moved.
    if (eventually([&] { return shown(name, where) || reveal(name, where); }))
        return std::nullopt;
    return "\"" + uiText(name) + "\" never showed"
        + (where.isEmpty() ? std::string()
                           : " with " + QJsonDocument(where).toJson(QJsonDocument::Compact).toStdString());
}

std::optional<std::string> ScreenSession::waitGone(const QString& name)
{
    // Looks without reveal, which could scroll the item back into view while its going is awaited.
    if (eventually([&] { return !shown(name); }))
        return std::nullopt;
    return "\"" + uiText(name) + "\" stays shown";
}

QJsonValue ScreenSession::read(const QString& name, const QString& prop, const QJsonObject& where)
{
    const QJsonObject command {{QStringLiteral("op"), QStringLiteral("read")}, {QStringLiteral("name"), name},
        {QStringLiteral("prop"), prop}, {QStringLiteral("where"), where}};
    QJsonObject reply = call(command);
    // One more read follows if the first failed and scrolling brought the item into view.
    // Otherwise the first reply stands, and its missing "value" comes back as undefined.
    if (!reply.value(QStringLiteral("ok")).toBool() && reveal(name, where))
        reply = call(command);
    return reply.value(QStringLiteral("value"));
}

QString ScreenSession::shownText(const QString& name)
{
    return read(name, QStringLiteral("text")).toString();
}

std::optional<std::string> ScreenSession::type(const QString& name, const QString& text, const QJsonArray& at)
{
    // The driver clicks into the field before it types: a click the field cannot take yet (the
    // page still comes in) would leave the keys to whatever holds the focus.
    if (auto failure = waitPressable(name, {}, at))
        return "cannot type into \"" + uiText(name) + "\": " + *failure;
    QJsonObject command {{QStringLiteral("op"), QStringLiteral("type")}, {QStringLiteral("name"), name},
        {QStringLiteral("text"), text}};
    if (!at.isEmpty())
        command[QStringLiteral("at")] = at;
    const QJsonObject reply = call(command);
    if (reply.value(QStringLiteral("ok")).toBool())
        return std::nullopt;
    return "cannot type into \"" + uiText(name)
        + "\": " + uiText(reply.value(QStringLiteral("error")).toString());
}

std::optional<std::string> ScreenSession::resize(int width, int height)
{
    // The driver answers before the window is up; a resize without a window does nothing.
    QString error;
    const bool done = eventually([&] {
        const QJsonObject reply = call({{QStringLiteral("op"), QStringLiteral("resize")},
            {QStringLiteral("w"), width}, {QStringLiteral("h"), height}});
        error = reply.value(QStringLiteral("error")).toString();
        return reply.value(QStringLiteral("ok")).toBool();
    });
    if (done)
        return std::nullopt;
    return "the window could not be resized to " + std::to_string(width) + " by " + std::to_string(height)
        + ": " + uiText(error);
}

std::optional<std::string> ScreenSession::goThrough(std::initializer_list<const char*> path)
{
    // Null until the first item has shown, so nothing is pressed before it. For a, b, c the order
    // is: wait for a, press a, wait for b, press b, wait for c.
    const char* previous = nullptr;
    for (const char* next : path) {
        if (previous) {
            if (auto failure = press(QString::fromLatin1(previous)))
                return failure;
        }
        if (auto failure = waitShown(QString::fromLatin1(next)))
            return failure;
        previous = next;
    }
    return std::nullopt;
}

std::optional<std::string> ScreenSession::press(
    const QString& name, const QJsonObject& where, const QJsonArray& at)
{
    QJsonObject look {{QStringLiteral("op"), QStringLiteral("pressable")}, {QStringLiteral("name"), name},
        {QStringLiteral("where"), where}};
    if (!at.isEmpty())
        look[QStringLiteral("at")] = at;
    // A copy of the look with another "op", so that the check and the press name the same item,
    // filter and point.
    QJsonObject deliver = look;
    deliver[QStringLiteral("op")] = QStringLiteral("press");
    QString why;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // The account's notice opens over any page once its text has come; a user closes it first.
        if (name != kNoticeClose) {
            if (auto failure = closeNotice())
                return failure;
        }
        const QJsonObject looked = call(look);
        if (looked.value(QStringLiteral("pressable")).toBool()) {
            // A press that got no answer is not sent again: by then the call has used up the same
            // patience as this loop, so the time check below ends it. After a lost connection, the
            // next look fails before another press is reached.
            const QJsonObject reply = call(deliver);
            if (reply.value(QStringLiteral("ok")).toBool())
                return std::nullopt;
            // Something came over the item between the look and the press: the driver pressed
            // nothing, so the press is still to be made.
            why = reply.value(QStringLiteral("error")).toString();
        } else {
            why = looked.value(QStringLiteral("why"))
                      .toString(looked.value(QStringLiteral("error")).toString());
            // The result of the scroll is not needed, as the next round looks at the item afresh.
            if (!shown(name, where))
                reveal(name, where);
        }
        if (timer.elapsed() > kPatienceMs)
            return "cannot press \"" + uiText(name) + "\": " + uiText(why);
        QThread::msleep(50);
    }
}

// Repeats the look that press makes but delivers nothing, and does not close the account's notice.
// The reason kept is from the latest look, so the message tells what blocked the item at the end.
std::optional<std::string> ScreenSession::waitPressable(
    const QString& name, const QJsonObject& where, const QJsonArray& at)
{
    QJsonObject look {{QStringLiteral("op"), QStringLiteral("pressable")}, {QStringLiteral("name"), name},
        {QStringLiteral("where"), where}};
    if (!at.isEmpty())
        look[QStringLiteral("at")] = at;
    QString why;
    const bool pressable = eventually([&] {
        const QJsonObject reply = call(look);
        why = reply.value(QStringLiteral("why")).toString(reply.value(QStringLiteral("error")).toString());
        if (reply.value(QStringLiteral("pressable")).toBool())
            return true;
        if (!shown(name, where))
            reveal(name, where);
        return false;
    });
    if (pressable)
        return std::nullopt;
    return "\"" + uiText(name) + "\" cannot take a press: " + uiText(why);
}

std::optional<std::string> ScreenSession::waitSettled()
{
    QString why;
    const bool settled = eventually([&] {
        const QJsonObject reply = call({{QStringLiteral("op"), QStringLiteral("settled")}});
        why = reply.value(QStringLiteral("why")).toString(reply.value(QStringLiteral("error")).toString());
        return reply.value(QStringLiteral("settled")).toBool();
    });
    if (settled)
        return std::nullopt;
    return "the window does not settle: " + uiText(why);
}

std::optional<std::string> ScreenSession::closeNotice()
{
    // A single look without waiting, since press asks this on each round and the notice is mostly
    // not there.
    if (!shown(kNoticeClose))
        return std::nullopt;
    if (auto failure = press(kNoticeClose))
        return "the account's notice cannot be closed: " + *failure;
    // A delivered press does not mean the notice has left the window; waiting here keeps it from
    // covering the item the caller presses next.
    if (auto failure = waitGone(kNoticeClose))
        return "the account's notice does not close: " + *failure;
    return std::nullopt;
}

std::optional<std::string> ScreenSession::signIn(const QString& email, const QString& password)
{
    if (auto failure = waitShown(QStringLiteral("emailInput")))
        return "no sign-in page: " + *failure;
    if (auto failure = type(QStringLiteral("emailInput"), email))
        return failure;
    if (auto failure = type(QStringLiteral("passwordInput"), password))
        return failure;
    // Reads the field back before submitting, so keys that were lost or went elsewhere are
    // reported as such and not as a refused sign-in.
    if (const QString typed = shownText(QStringLiteral("emailInput")); typed != email)
        return "the e-mail input holds \"" + uiText(typed) + "\" after typing";
    if (auto failure = press(QStringLiteral("primaryButton")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("powerButton"))) {
        // Read before the failure is returned, to add what the page itself says. With no banner
        // shown the value is undefined, becomes an empty string, and the addition is left out.
        const QString banner = read(QStringLiteral("errorBanner"), QStringLiteral("message")).toString();
        return "the account home did not follow the sign-in: " + *failure
            + (banner.isEmpty() ? std::string() : " (the sign-in page says \"" + uiText(banner) + "\")");
    }
    return std::nullopt;
}

} // namespace quenzit::road
