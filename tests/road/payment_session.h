// Payments through the running client, over the same processes as the main road: each of the
// four payment waiting dialogs is opened the way the product opens it, the order is paid on the
// fake account service's payment page (as a browser would fetch it), and the success is looked
// for where the user is once the dialog has gone: the account home after a plan and after an
// order from the history, the user centre after a traffic reset, the wallet with the new balance
// after a deposit. A notice must stay on that page, drawn and uncovered, for its whole 4 s.
// The user leaves the first account home before its notices have come, as a quick user does: the
// home the first payment lands on is then the one to pop the announcement up, and it must wait
// until the success has been seen.
#pragma once

#include "road_session.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

#include <optional>
#include <string>

namespace quenzit::road {

class PaymentSession : public RoadSession {
public:
    using RoadSession::RoadSession;

    // Every payment in turn; the first failing step ends it.
    std::optional<RoadFailure> payments();

private:
    std::optional<std::string> start();
    std::optional<std::string> plan();
    std::optional<std::string> orderFromHistory();
    std::optional<std::string> trafficReset();
    std::optional<std::string> deposit();

    std::optional<std::string> toEntry(const QString& label, const QString& page);
    // Presses `entry` on `from`, unless `page` shows already, and waits until it does.
    std::optional<std::string> open(const QString& from, const QString& entry, const QString& page);
    // The waiting dialog is up: the order it waits for is paid on the payment page, and `notice`
    // must then show on `page` for its whole display time, and go afterwards.
    std::optional<std::string> payAndSee(const QString& notice, const QString& page);
    // Fetches the payment page of the order the client last checked out, as the browser would.
    std::optional<std::string> payLastCheckout();
    // The announcement popup comes over `page`, after the notice; the user closes it.
    std::optional<std::string> popupAfterNotice(const QString& page);
    // `text` is drawn in a message bar of `page`, with nothing over it.
    bool noticeOn(const QString& text, const QString& page);
    // The names of the items drawn at the centre of the shown item `name`, from the topmost item
    // up to the window; none when it is not shown.
    std::optional<QJsonArray> drawnAt(const QString& name, const QJsonObject& where = {});
    // A request to the fake account service: the body of its 200 reply, or none.
    std::optional<QByteArray> ask(
        const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {});
    // One of its "/__fake/..." control routes, with a JSON body.
    std::optional<std::string> control(const QString& route, const QJsonObject& body = {});

    // What was drawn at the notice the last time it was found but not on its page.
    QByteArray lastCovered_;
};

} // namespace quenzit::road
