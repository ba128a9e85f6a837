#include "payment_session.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

namespace quenzit::road {

namespace {

// The dialogs look at the order every 5 s (3 s for deposits and resets) and close 500 ms after
// they saw it paid; the waits for that are bounded by the patience alone.
// How long a payment's notice stays up; that it goes afterwards is waited for as any step.
constexpr int kNoticeMs = 4000;
// The pace of the looks at the notice, and how close to the end of its 4 s one must have found it.
constexpr int kLookMs = 30;
constexpr int kLateLookMs = 1000;

std::string paymentText(const QString& text)
{
    return text.toStdString();
}

// "¥12.34" in cents; none when it reads otherwise.
std::optional<qint64> paymentCents(const QString& money)
{
    QString digits = money;
    digits.remove(QRegularExpression(QStringLiteral("^[^0-9]+")));
    bool ok = false;
    const double value = digits.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return qRound64(value * 100);
}

} // namespace

std::optional<RoadFailure> PaymentSession::payments()
{
    if (!home_.isValid())
        return RoadFailure {"start", "no temporary home folder"};
    const auto step = [this](std::optional<std::string> (PaymentSession::*run)()) {
        return [this, run] { return (this->*run)(); };
    };
    return runSteps(
        {
            {"start and sign in", step(&PaymentSession::start)},
            {"a plan bought in the plan store: its notice on the account home", step(&PaymentSession::plan)},
            {"an order paid from the history: its notice on the account home",
                step(&PaymentSession::orderFromHistory)},
            {"a traffic reset: its notice on the user centre", step(&PaymentSession::trafficReset)},
            {"a deposit: back on the wallet with the new balance", step(&PaymentSession::deposit)},
        },
        QStringLiteral("payment-at-failure"));
}

std::optional<std::string> PaymentSession::start()
{
    if (auto failure = startAccountService())
        return failure;
    // Held until the user has left the first home, its notices cannot arm the popup there,
    // whatever the pace of the machine.
    if (auto failure = control(QStringLiteral("/__fake/script"),
            {{QStringLiteral("route"), QStringLiteral("/user/notice/fetch")},
                {QStringLiteral("hold"), true}}))
        return failure;
    if (auto failure = startApp())
        return failure;
    return signIn();
}

std::optional<std::string> PaymentSession::toEntry(const QString& label, const QString& page)
{
    if (auto failure = press(QStringLiteral("accelNavItem_") + label))
        return failure;
    if (!eventually([&] { return shown(page); }))
        return "the entry " + paymentText(label) + " does not show its page";
    return std::nullopt;
}

std::optional<std::string> PaymentSession::open(
    const QString& from, const QString& entry, const QString& page)
{
    if (auto failure = waitShown(from))
        return failure;
    if (!shown(page)) {
        if (auto failure = press(entry))
            return failure;
    }
    if (!eventually([&] { return shown(page); }))
        return "\"" + paymentText(entry) + "\" does not open \"" + paymentText(page) + "\"";
    return std::nullopt;
}

std::optional<std::string> PaymentSession::control(const QString& route, const QJsonObject& body)
{
    if (!ask("POST", route, QJsonDocument(body).toJson(QJsonDocument::Compact)))
        return "the fake account service refused " + paymentText(route);
    return std::nullopt;
}

std::optional<QByteArray> PaymentSession::ask(
    const QByteArray& method, const QString& pathAndQuery, const QByteArray& body)
{
    const QUrl base(configUrls_.section(QLatin1Char(','), 0, 0).trimmed());
    QTcpSocket socket;
    socket.connectToHost(base.host(), static_cast<quint16>(base.port(80)));
    if (!socket.waitForConnected(kPatienceMs))
        return std::nullopt;
    QByteArray head = method + ' ' + pathAndQuery.toUtf8() + " HTTP/1.1\r\nHost: " + base.authority().toUtf8()
        + "\r\nConnection: close\r\n";
    if (!body.isEmpty())
        head += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\n";
    socket.write(head + "\r\n" + body);
    if (!socket.waitForBytesWritten(kPatienceMs))
        return std::nullopt;
    // Read until the body's length is in (the service may keep the connection open).
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    const auto complete = [&reply] {
        const qsizetype split = reply.indexOf("\r\n\r\n");
        if (split < 0)
            return false;
        static const QRegularExpression length(
            QStringLiteral("\r\ncontent-length:\\s*(\\d+)"), QRegularExpression::CaseInsensitiveOption);
        const auto match = length.match(QString::fromLatin1(reply.left(split + 2)));
        return match.hasMatch() && reply.size() - split - 4 >= match.captured(1).toLongLong();
    };
    while (
        !complete() && socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < kPatienceMs) {
        socket.waitForReadyRead(200);
        reply += socket.readAll();
    }
    reply += socket.readAll();
    const qsizetype split = reply.indexOf("\r\n\r\n");
    if (!complete() || !reply.startsWith("HTTP/1.1 200"))
        return std::nullopt;
    return reply.mid(split + 4);
}

std::optional<std::string> PaymentSession::payLastCheckout()
{
    // The trade number the client checked out last, from what the service received.
    const auto log = ask("GET", QStringLiteral("/__fake/requests"));
    if (!log)
        return "the fake account service does not tell what it received";
    QString tradeNo;
    for (const QJsonValue entry :
        QJsonDocument::fromJson(*log).object().value(QStringLiteral("data")).toArray()) {
        const QJsonObject request = entry.toObject();
        if (request.value(QStringLiteral("path")).toString() == QLatin1String("/user/order/checkout"))
            tradeNo = QUrlQuery(request.value(QStringLiteral("body")).toString())
                          .queryItemValue(QStringLiteral("trade_no"), QUrl::FullyDecoded);
    }
    if (tradeNo.isEmpty())
        return "the client checked no order out";
    if (!ask("GET", QStringLiteral("/pay/") + tradeNo))
        return "the payment page of order " + paymentText(tradeNo) + " did not answer";
    return std::nullopt;
}

std::optional<QJsonArray> PaymentSession::drawnAt(const QString& name, const QJsonObject& where)
{
    const QJsonObject found = call({{QStringLiteral("op"), QStringLiteral("find")},
        {QStringLiteral("name"), name}, {QStringLiteral("where"), where}});
    if (!found.value(QStringLiteral("found")).toBool())
        return std::nullopt;
    const QJsonObject picked = call({{QStringLiteral("op"), QStringLiteral("pick")},
        {QStringLiteral("x"),
            found.value(QStringLiteral("x")).toDouble() + found.value(QStringLiteral("w")).toDouble() / 2},
        {QStringLiteral("y"),
            found.value(QStringLiteral("y")).toDouble() + found.value(QStringLiteral("h")).toDouble() / 2}});
    return picked.value(QStringLiteral("names")).toArray();
}

bool PaymentSession::noticeOn(const QString& text, const QString& page)
{
    const auto names
        = drawnAt(QStringLiteral("messageBarText"), QJsonObject {{QStringLiteral("text"), text}});
    if (!names)
        return false;
    // Drawn on top where it lies, inside the page: not a bar of a page out of view, nor one under
    // a dialog's scrim.
    const bool there = names->contains(QStringLiteral("messageBarText")) && names->contains(page);
    if (!there)
        lastCovered_ = QJsonDocument(*names).toJson(QJsonDocument::Compact);
    return there;
}

std::optional<std::string> PaymentSession::payAndSee(const QString& notice, const QString& page)
{
    if (auto failure = waitShown(QStringLiteral("waitingStatus")))
        return "no payment waiting dialog: " + *failure;
    QElapsedTimer clock;
    clock.start();
    // The notice can only come after the payment: the start of the last look that did not find
    // it is the earliest moment it can have come up, and it must stay until 4 s after that.
    qint64 earliest = clock.elapsed();
    lastCovered_.clear();
    if (auto failure = payLastCheckout())
        return failure;
    bool seen = false;
    while (clock.elapsed() < kPatienceMs) {
        QThread::msleep(kLookMs);
        const qint64 asked = clock.elapsed();
        if (noticeOn(notice, page)) {
            seen = true;
            break;
        }
        earliest = asked;
    }
    if (!seen)
        return "\"" + paymentText(notice) + "\" never showed on \"" + paymentText(page) + "\""
            + (lastCovered_.isEmpty()
                    ? std::string()
                    : " (it showed where these items were drawn over it: " + lastCovered_.toStdString() + ")")
            + (shown(QStringLiteral("waitingStatus")) ? "; the waiting dialog is still up" : "");
    // Every look answered within the 4 s must find it; one of them late in the 4 s, so that the
    // notice was seen to last, not only to come.
    qint64 lastSeen = 0;
    while (clock.elapsed() < earliest + kNoticeMs) {
        QThread::msleep(kLookMs);
        const qint64 asked = clock.elapsed();
        if (noticeOn(notice, page))
            lastSeen = asked;
        else if (clock.elapsed() < earliest + kNoticeMs)
            return "\"" + paymentText(notice) + "\" left \"" + paymentText(page) + "\" "
                + std::to_string(asked - earliest) + " ms after it can first have shown, before its "
                + std::to_string(kNoticeMs) + " ms";
    }
    if (lastSeen < earliest + kNoticeMs - kLateLookMs)
        return "\"" + paymentText(notice) + "\" was last looked at " + std::to_string(lastSeen - earliest)
            + " ms into its " + std::to_string(kNoticeMs) + " ms: the looks came too slowly";
    if (!eventually([&] { return !noticeOn(notice, page); }))
        return "\"" + paymentText(notice) + "\" is still shown " + std::to_string(clock.elapsed() - earliest)
            + " ms after it came up";
    return std::nullopt;
}

std::optional<std::string> PaymentSession::plan()
{
    if (auto failure = toEntry(QStringLiteral("plans"), QStringLiteral("plansPage")))
        return failure;
    // The first home is left: its notices come now, and every later load gets them at once.
    if (auto failure = control(QStringLiteral("/__fake/clear")))
        return failure;
    if (auto failure = control(QStringLiteral("/__fake/release"),
            {{QStringLiteral("route"), QStringLiteral("/user/notice/fetch")}}))
        return failure;
    if (auto failure
        = open(QStringLiteral("plansPage"), QStringLiteral("subscribeButton"), QStringLiteral("payButton")))
        return "the plan store shows no purchase sheet: " + *failure;
    if (auto failure = press(QStringLiteral("payButton")))
        return failure;
    if (auto failure = payAndSee(QStringLiteral("支付成功！正在更新订阅..."), QStringLiteral("homePage")))
        return failure;
    return popupAfterNotice(QStringLiteral("homePage"));
}

std::optional<std::string> PaymentSession::popupAfterNotice(const QString& page)
{
    // Once per run, armed by the first home that had its notices: this one.
    if (auto failure = waitShown(QStringLiteral("noticeClose")))
        return "the announcement did not pop up after the payment's notice: " + *failure;
    // Its body is read once it is shown and drawn over the page: the popup settles over its first
    // frames (its height follows the body's wrapped text), and its button can be found a moment
    // before its body is.
    QString body;
    QJsonArray drawn;
    const bool seen = eventually([&] {
        const auto names = drawnAt(QStringLiteral("noticeBody"));
        drawn = names.value_or(QJsonArray());
        if (!names || !names->contains(QStringLiteral("noticeBody")))
            return false;
        body = read(QStringLiteral("noticeBody"), QStringLiteral("text")).toString();
        return body.contains(QLatin1String("QUENZIT10"));
    });
    if (!seen && !drawn.contains(QStringLiteral("noticeBody")))
        return drawn.isEmpty() ? std::string("the popup's body is not shown")
                               : "the popup's body is covered by "
                + QJsonDocument(drawn).toJson(QJsonDocument::Compact).toStdString();
    if (!seen)
        return "the popup shows \"" + paymentText(body) + "\", not the announcement tagged 弹窗";
    if (auto failure = closeNotice())
        return failure;
    return waitShown(page);
}

std::optional<std::string> PaymentSession::orderFromHistory()
{
    const QString profile = QStringLiteral("profilePage");
    if (auto failure = toEntry(QStringLiteral("profile"), profile))
        return failure;
    if (auto failure = open(profile, QStringLiteral("supportOrders"), QStringLiteral("ordersPage")))
        return failure;
    if (auto failure
        = open(QStringLiteral("ordersPage"), QStringLiteral("payOrder"), QStringLiteral("methodConfirm")))
        return "the order shows no payment methods: " + *failure;
    if (auto failure = press(QStringLiteral("methodConfirm")))
        return failure;
    return payAndSee(QStringLiteral("支付成功！"), QStringLiteral("homePage"));
}

std::optional<std::string> PaymentSession::trafficReset()
{
    const QString profile = QStringLiteral("profilePage");
    // The orders page of the previous payment is still pushed in the user centre's entry: a tap on
    // the entry shows it, and a second tap returns to the entry's first page.
    if (auto failure = toEntry(QStringLiteral("profile"), QStringLiteral("ordersPage")))
        return "the user centre does not show the orders page still pushed in it: " + *failure;
    if (auto failure = toEntry(QStringLiteral("profile"), profile))
        return "a second tap on the user centre's entry: " + *failure;
    if (auto failure = open(profile, QStringLiteral("resetTraffic"), QStringLiteral("confirmYes")))
        return "the traffic reset asks nothing: " + *failure;
    if (auto failure = press(QStringLiteral("confirmYes")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("resetPay")))
        return "the traffic reset shows no sheet: " + *failure;
    if (auto failure = press(QStringLiteral("resetPay")))
        return failure;
    return payAndSee(QStringLiteral("流量重置支付成功"), profile);
}

std::optional<std::string> PaymentSession::deposit()
{
    const QString wallet = QStringLiteral("walletPage");
    if (auto failure = open(QStringLiteral("profilePage"), QStringLiteral("supportWallet"), wallet))
        return failure;
    if (auto failure = waitShown(QStringLiteral("balanceText")))
        return failure;
    const auto before = paymentCents(read(QStringLiteral("balanceText"), QStringLiteral("text")).toString());
    if (!before)
        return "the wallet shows no balance";
    if (auto failure = open(wallet, QStringLiteral("preset0"), QStringLiteral("confirmYes")))
        return "the deposit asks nothing: " + *failure;
    if (auto failure = press(QStringLiteral("confirmYes")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("payNow")))
        return "the deposit shows no order page: " + *failure;
    if (auto failure = press(QStringLiteral("payNow")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("waitingStatus")))
        return "the deposit's payment shows no waiting dialog: " + *failure;
    if (auto failure = payLastCheckout())
        return failure;
    // The deposit variant says nothing itself: the order page closes and the wallet, reloaded,
    // shows the balance with the first preset amount (10) added.
    std::optional<qint64> after;
    const bool landed = eventually([&] {
        if (shown(QStringLiteral("depositOrderPage")) || shown(QStringLiteral("waitingStatus")))
            return false;
        after = paymentCents(read(QStringLiteral("balanceText"), QStringLiteral("text")).toString());
        return after && *after == *before + 1000;
    });
    if (!landed)
        return std::string("after the deposit the wallet ")
            + (shown(QStringLiteral("depositOrderPage")) ? "is still covered by the order page"
                                                         : "shows " + std::to_string(after.value_or(-1))
                        + " cents, not " + std::to_string(*before + 1000));
    return std::nullopt;
}

} // namespace quenzit::road
