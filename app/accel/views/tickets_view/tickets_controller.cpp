/*
 * Drives a support-ticket screen: the list, one selected ticket with its messages and reply box,
 * and the form for a new ticket. Calls from the view start coroutines through runDetached; these
 * await the API or a picture upload, store the result and emit a signal, and the getters turn the
 * stored JSON into QVariant data. A coroutine can outlive its object, so each holds a QPointer and
 * tests it after an await before touching members. While an open ticket is selected, a timer
 * fetches it again until it closes or the selection changes.
 */
#include "accel/views/tickets_view/tickets_controller.h"

#include "accel/api/api_client.h"
#include "accel/api/user_api.h"
#include "accel/config/app_config.h"
#include "accel/views/common/account_text.h"
#include "accel/views/tickets_view/image_host_uploader.h"
#include "accel/views/tickets_view/ticket_rules.h"
#include "common/time/run_detached.h"
#include "common/time/timer_source.h"

#include <QUrl>

#include <exception>
#include <stdexcept>
#include <utility>

namespace quenzit {

namespace {

// Fixed colours go out as hex values, theme colours as names for the view to resolve. With no
// default case the compiler can warn about an unhandled ChipColor, and such a value ends as
// "outline".
QString ticketChipColor(ticket_rules::ChipColor color)
{
    switch (color) {
    case ticket_rules::ChipColor::green:
        return QStringLiteral("#10B981");
    case ticket_rules::ChipColor::amber:
        return QStringLiteral("#FBBF24");
    case ticket_rules::ChipColor::red:
        return QStringLiteral("#EF4444");
    case ticket_rules::ChipColor::textPrimary:
        return QStringLiteral("textPrimary");
    case ticket_rules::ChipColor::outline:
        break;
    }
    return QStringLiteral("outline");
}

// The value() call raises on anything but an object, hence the is_object tests. A null record
// still gives a full card: empty subject, "未知", "优先级: 低" and the date "-".
QVariantMap ticketCard(const Json& ticket)
{
    const auto status = ticket_rules::statusChip(ticket);
    const auto level = ticket_rules::levelChip(ticket);
    const Json subject = ticket.is_object() ? ticket.value("subject", Json()) : Json();
    return {
        {QStringLiteral("subject"),
            QString::fromStdString(subject.is_null() ? "" : account_text::textForm(subject))},
        {QStringLiteral("statusText"), QString::fromStdString(status.text)},
        {QStringLiteral("statusColor"), ticketChipColor(status.color)},
        {QStringLiteral("levelText"), QString::fromStdString(level.text)},
        {QStringLiteral("levelColor"), ticketChipColor(level.color)},
        {QStringLiteral("date"),
            QString::fromStdString(
                ticket_rules::formatDate(ticket.is_object() ? ticket.value("updated_at", Json()) : Json()))},
        {QStringLiteral("closed"), ticket_rules::isClosed(ticket)},
    };
}

// A ticket without a numeric id can be listed and selected, but its details are not fetched and it
// cannot be answered or closed.
std::optional<std::int64_t> ticketIdOf(const Json& ticket)
{
    if (!ticket.is_object() || !ticket.contains("id") || !account_text::isNumber(ticket["id"]))
        return std::nullopt;
    return account_text::readNumber(ticket["id"]);
}

// The picked file as a local path: a "file:" address or a path as it stands.
QString ticketLocalPath(const QString& file)
{
    const QUrl url(file);
    return url.isLocalFile() ? url.toLocalFile() : file;
}

// The service's own message wins; the fallback covers both a missing and an empty one.
QString ticketReplyMessage(const ApiResponse& reply, const char* fallback)
{
    return QString::fromStdString(reply.message && !reply.message->empty() ? *reply.message : fallback);
}

QString ticketMessageKind(AccountMessageKind kind)
{
    return kind == AccountMessageKind::success ? QStringLiteral("success")
        : kind == AccountMessageKind::error    ? QStringLiteral("error")
                                               : QStringLiteral("info");
}

} // namespace

// ----- the new-ticket dialog -----

NewTicketForm::NewTicketForm(TicketsController& screen, std::string imageKey, QObject* parent)
    : QObject(parent)
    , screen_(&screen)
    , imageKey_(std::move(imageKey))
{ }

void NewTicketForm::setSubject(const QString& text)
{
    // An unchanged text sends no signal, so a view that writes the value back on each change does
    // not start another round.
    if (subject_ == text)
        return;
    subject_ = text;
    emit changed();
}

void NewTicketForm::setMessage(const QString& text)
{
    if (message_ == text)
        return;
    message_ = text;
    emit changed();
}

void NewTicketForm::setLevel(int level)
{
    // The range matches levelChip: 0 is low, 1 medium and 2 high. Other values are ignored and the
    // previous level stays.
    if (level < 0 || level > 2 || level == level_)
        return;
    level_ = level;
    emit changed();
}

void NewTicketForm::submit()
{
    runDetached(submitNow());
}

void NewTicketForm::uploadImageFile(const QString& file)
{
    runDetached(upload(file));
}

QCoro::Task<> NewTicketForm::submitNow()
{
    const QString subject = subject_.trimmed();
    const QString text = message_.trimmed();
    if (subject.isEmpty() || text.isEmpty()) {
        if (screen_)
            screen_->show(QStringLiteral("请填写完整信息"), AccountMessageKind::info);
        co_return;
    }
    if (!screen_ || !screen_->services().userApi)
        co_return;
    submitting_ = true;
    emit changed();
    QPointer<NewTicketForm> self(this);
    UserApi* api = screen_->services().userApi;
    ApiResponse reply;
    try {
        reply = co_await api->createTicket(level_, text.toStdString(), subject.toStdString());
    } catch (const std::exception& error) {
        // The exception text takes the place of the service's message, so a thrown failure and a
        // refusal share the handling below.
        reply.message = account_text::exceptionText(error);
    }
    // self has to be tested first, because open_ is read through the form, which may be gone by
    // now. An answer for a form that is no longer open is dropped without a message.
    if (!self || !open_)
        co_return;
    // The dialog closes on any answer; what was entered is gone with it.
    open_ = false;
    emit closeRequested();
    if (!screen_)
        co_return;
    if (reply.success) {
        screen_->show(QStringLiteral("工单创建成功"), AccountMessageKind::success);
        // Fetches the list again so that the new ticket appears in it. The load belongs to the
        // controller and does not depend on the form staying alive.
        runDetached(screen_->loadTickets());
    } else {
        screen_->show(ticketReplyMessage(reply, "创建失败"), AccountMessageKind::error);
    }
}

QCoro::Task<> NewTicketForm::upload(QString file)
{
    if (imageKey_.empty() || !screen_)
        co_return;
    QPointer<NewTicketForm> self(this);
    QPointer<TicketsController> screen = screen_;
    const std::string host = screen_->services().imageHost;
    // Speaks up only while the form exists and is open and the screen is alive. The order of the
    // test matters: open_ must not be read once self is null.
    const auto say = [&](const QString& text, AccountMessageKind kind) {
        if (self && open_ && screen)
            screen->show(text, kind);
    };
    try {
        const auto picture = ImageHostUploader::readPicture(ticketLocalPath(file));
        if (!picture) {
            say(QString::fromUtf8(ImageHostUploader::kTooLargeText), AccountMessageKind::error);
            co_return;
        }
        // Set only after the file has been read, so the early return for a large picture has no
        // flag to undo.
        uploading_ = true;
        emit changed();
        const std::string url = co_await ImageHostUploader(host).upload(imageKey_, *picture);
        if (!self)
            co_return;
        uploading_ = false;
        const QString link = QStringLiteral("![image](") + QString::fromStdString(url) + QLatin1Char(')');
        // Uses the text as it is now, including what was typed during the upload. An empty message
        // becomes just the link; "Hi" becomes "Hi", a line break and the link. messageParts later
        // turns such a link into a picture.
        message_ = message_.isEmpty() ? link : message_ + QLatin1Char('\n') + link;
        emit changed();
        say(QStringLiteral("图片上传成功"), AccountMessageKind::success);
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        uploading_ = false;
        emit changed();
        say(QString::fromStdString("图片上传失败: " + account_text::exceptionText(error)),
            AccountMessageKind::error);
    }
}

// ----- the screen -----

TicketsController::TicketsController(QObject* parent)
    : TicketsController(AccountScreenServices::installed(), parent)
{ }

TicketsController::TicketsController(AccountScreenServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{ }

TicketsController::~TicketsController() = default;

void TicketsController::start()
{
    // Repeated calls load nothing more; later refreshes go through reloadTickets.
    if (started_)
        return;
    started_ = true;
    runDetached(loadTickets());
}

void TicketsController::reloadTickets()
{
    runDetached(loadTickets());
}

std::string TicketsController::imageKey() const
{
    // Both the config source and the config may be absent, which gives an empty key, and the
    // upload coroutines then return without a message. The controller looks the key up for each
    // upload, while a NewTicketForm keeps the one it was built with.
    const AppConfig* config = services_.remoteConfig ? services_.remoteConfig() : nullptr;
    return config ? config->imgbbApiKey : std::string();
}

void TicketsController::show(const QString& text, AccountMessageKind kind)
{
    emit message(text, ticketMessageKind(kind), kMessageMs);
}

QCoro::Task<> TicketsController::loadTickets()
{
    listLoading_ = true;
    emit changed();
    QPointer<TicketsController> self(this);
    try {
        // Raised inside the try so that a missing API is logged and clears the loading flag in the
        // same way as a failed request.
        if (!services_.userApi)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        const ApiResponse reply = co_await services_.userApi->getTickets();
        if (!self)
            co_return;
        // A failed answer or null data keeps the list already shown. Any other data that is not an
        // array empties it.
        if (reply.success && !reply.data.is_null())
            tickets_ = reply.data.is_array() ? reply.data : Json::array();
    } catch (const std::exception& error) {
        if (self)
            services_.print(std::string("加载工单失败: ") + account_text::exceptionText(error));
    }
    if (!self)
        co_return;
    listLoading_ = false;
    emit changed();
}

void TicketsController::selectTicket(int index)
{
    if (index < 0 || index >= static_cast<int>(tickets_.size()))
        return;
    // The old timer must go before pollTimer_ is assigned again below, and also when the new
    // ticket turns out to need none.
    stopPolling();
    // A copy, so a list reload that replaces tickets_ leaves the selection intact. This is why
    // writeStatus has to update both places.
    const Json record = tickets_[static_cast<std::size_t>(index)];
    selected_ = record;
    messages_ = Json::array();
    emit changed();
    emit messagesChanged();
    const std::optional<std::int64_t> id = ticketIdOf(record);
    if (!id)
        return;
    // Not marked as a poll, so it shows the loading state and fills in the messages whatever their
    // number.
    runDetached(loadTicketDetail(*id, false));
    if (ticket_rules::isClosed(record))
        return;
    // The id this timer was made for. Each tick compares it with the current selection and sends
    // no request when they differ.
    const std::int64_t armedFor = *id;
    if (services_.timers) {
        pollTimer_ = services_.timers->startPeriodic(kPollInterval, [this, armedFor] {
            // A tick does not wait for an earlier poll.
            if (selectedId() == armedFor)
                runDetached(loadTicketDetail(armedFor, true));
        });
    }
}

std::optional<std::int64_t> TicketsController::selectedId() const
{
    return selected_ ? ticketIdOf(*selected_) : std::nullopt;
}

void TicketsController::stopPolling()
{
    if (pollTimer_)
        pollTimer_->cancel();
    pollTimer_.reset();
}

// Copies the fresh status into the selected ticket and its row in the list, so both cards agree
// without a list reload. A ticket must be selected, since selected_ is dereferenced;
// loadTicketDetail ensures this by matching the id first. A field absent from the detail is stored
// as null, and a null status shows as "未知".
void TicketsController::writeStatus(const Json& detail)
{
    const auto apply = [&detail](Json& record) {
        record["status"] = detail.contains("status") ? detail["status"] : Json();
        record["reply_status"] = detail.contains("reply_status") ? detail["reply_status"] : Json();
    };
    const std::optional<std::int64_t> id = selectedId();
    apply(*selected_);
    for (Json& record : tickets_) {
        // Without the test of id, two empty optionals would compare equal and every row lacking an
        // id would be overwritten.
        if (id && ticketIdOf(record) == id)
            apply(record);
    }
}

// Loads one ticket's detail, either openly or as a quiet poll. A poll leaves the loading flag
// alone and its failures are only logged, like those of an open load.
QCoro::Task<> TicketsController::loadTicketDetail(std::int64_t id, bool isPolling)
{
    QPointer<TicketsController> self(this);
    if (!isPolling) {
        detailLoading_ = true;
        emit changed();
    }
    try {
        if (!services_.userApi)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        const ApiResponse reply = co_await services_.userApi->getTicketDetail(id);
        if (!self)
            co_return;
        // Only for the ticket still selected; a late answer for another is dropped.
        if (reply.success && reply.data.is_object() && selectedId() == id) {
            const Json& detail = reply.data;
            const auto found = detail.find("message");
            const Json fetched = found != detail.end() && found->is_array() ? *found : Json::array();
            writeStatus(detail);
            // Once an answer shows the ticket as closed, no further polls are needed. This also
            // covers a ticket that was still open when it was selected.
            if (ticket_rules::isClosed(detail))
                stopPolling();
            // A poll compares only the number of messages. With 4 shown and 4 fetched, the bubbles
            // and the scroll position stay untouched; with 5 fetched, the list is replaced and
            // scrolled to its end.
            if (!isPolling || fetched.size() != messages_.size()) {
                messages_ = fetched;
                emit messagesChanged();
                emit scrollToBottom();
            }
        }
    } catch (const std::exception& error) {
        if (self)
            services_.print(std::string("加载工单详情失败: ") + account_text::exceptionText(error));
    }
    if (!self)
        co_return;
    // A poll that ends while an open load is still running must not clear that load's flag.
    if (!isPolling)
        detailLoading_ = false;
    emit changed();
}

void TicketsController::backToList()
{
    stopPolling();
    // With no selection, selectedId gives none, so a detail answer still on its way no longer
    // matches and is dropped.
    selected_.reset();
    messages_ = Json::array();
    emit changed();
    emit messagesChanged();
}

void TicketsController::setReplyText(const QString& text)
{
    if (replyText_ == text)
        return;
    replyText_ = text;
    emit replyTextChanged();
}

void TicketsController::sendReply()
{
    // A QCoro task starts running when it is called, and reply sets sending_ before its first
    // await, so a second tap already finds the flag set.
    if (sending_)
        return;
    runDetached(reply());
}

QCoro::Task<> TicketsController::reply()
{
    const QString text = replyText_.trimmed();
    // Taken before the await: the reply goes to the ticket selected at this moment, even if the
    // user moves to another one meanwhile.
    const std::optional<std::int64_t> id = selectedId();
    if (text.isEmpty() || !id || !services_.userApi)
        co_return;
    sending_ = true;
    emit changed();
    QPointer<TicketsController> self(this);
    try {
        const ApiResponse answer = co_await services_.userApi->replyTicket(*id, text.toStdString());
        if (!self)
            co_return;
        if (answer.success) {
            // The draft is cleared only on success; after a failure it stays in the box for
            // another try.
            setReplyText(QString());
            // The selection may have changed during the request, so it is read again. After a
            // return to the list there is nothing to reload.
            if (const auto still = selectedId()) {
                co_await loadTicketDetail(*still, false);
                if (!self)
                    co_return;
                emit scrollToBottom();
            }
        } else {
            show(ticketReplyMessage(answer, "发送失败"), AccountMessageKind::error);
        }
    } catch (const std::exception& error) {
        if (self)
            show(QString::fromStdString("发送失败: " + account_text::exceptionText(error)),
                AccountMessageKind::error);
    }
    if (!self)
        co_return;
    // Cleared only after the detail reload, so the screen counts as sending until the new message
    // has been fetched. Failures reach this line too, which makes another attempt possible.
    sending_ = false;
    emit changed();
}

void TicketsController::uploadImageFile(const QString& file)
{
    runDetached(uploadImage(file));
}

QCoro::Task<> TicketsController::uploadImage(QString file)
{
    const std::string key = imageKey();
    if (key.empty())
        co_return;
    QPointer<TicketsController> self(this);
    try {
        const auto picture = ImageHostUploader::readPicture(ticketLocalPath(file));
        if (!picture) {
            show(QString::fromUtf8(ImageHostUploader::kTooLargeText), AccountMessageKind::error);
            co_return;
        }
        show(QStringLiteral("正在上传图片..."), AccountMessageKind::info);
        // The temporary uploader lives until the whole awaited expression ends, so it outlasts the
        // upload that runs on it.
        const std::string url = co_await ImageHostUploader(services_.imageHost).upload(key, *picture);
        if (!self)
            co_return;
        // The link starts on a new line even when the box is empty; reply trims the text, so a
        // leading line break is not sent.
        setReplyText(
            replyText_ + QStringLiteral("\n![image](") + QString::fromStdString(url) + QLatin1Char(')'));
        show(QStringLiteral("图片上传成功"), AccountMessageKind::success);
    } catch (const std::exception& error) {
        if (self)
            show(QString::fromStdString("图片上传失败: " + account_text::exceptionText(error)),
                AccountMessageKind::error);
    }
}

void TicketsController::answerClose(bool yes)
{
    if (yes)
        runDetached(closeTicket());
}

// Closes the selected ticket, then refreshes the list and returns to it. When the service refuses
// or the request raises, the ticket stays selected and only a message appears.
QCoro::Task<> TicketsController::closeTicket()
{
    const std::optional<std::int64_t> id = selectedId();
    if (!id || !services_.userApi)
        co_return;
    QPointer<TicketsController> self(this);
    ApiResponse answer;
    try {
        answer = co_await services_.userApi->closeTicket(*id);
    } catch (const std::exception& error) {
        answer.message = account_text::exceptionText(error);
    }
    if (!self)
        co_return;
    if (!answer.success) {
        show(ticketReplyMessage(answer, "关闭失败"), AccountMessageKind::error);
        co_return;
    }
    show(QStringLiteral("工单已关闭"), AccountMessageKind::success);
    // Awaited before going back, so that the list has been fetched again by the time the user sees
    // it.
    co_await loadTickets();
    if (self)
        backToList();
}

QObject* TicketsController::newTicketForm()
{
    // Created without a parent, so the controller does not delete it and its lifetime is up to the
    // caller.
    return new NewTicketForm(*this, imageKey());
}

QVariantList TicketsController::tickets() const
{
    QVariantList list;
    // One card per record in the same order, malformed ones included, because selectTicket takes
    // the position in this list as an index into tickets_.
    for (const Json& ticket : tickets_)
        list.append(ticketCard(ticket));
    return list;
}

QVariantMap TicketsController::selected() const
{
    return selected_ ? ticketCard(*selected_) : QVariantMap();
}

QVariantList TicketsController::messages() const
{
    QVariantList list;
    for (const Json& message : messages_) {
        const bool mine = ticket_rules::isMine(message);
        // A message without a text body still gets its bubble with side and date, only with no
        // parts.
        const Json text = message.is_object() ? message.value("message", Json()) : Json();
        QVariantList parts;
        // messageParts views a temporary string that may be gone once the loop runs; this works
        // because each part owns a copy of its text.
        for (const auto& part :
            ticket_rules::messageParts(text.is_string() ? text.get<std::string>() : std::string()))
            parts.append(QVariantMap {{QStringLiteral("isImage"), part.isImage},
                {QStringLiteral("text"), QString::fromStdString(part.text)}});
        list.append(QVariantMap {
            {QStringLiteral("mine"), mine},
            {QStringLiteral("head"), QString::fromUtf8(mine ? "我" : "客服")},
            {QStringLiteral("date"),
                QString::fromStdString(ticket_rules::formatDate(
                    message.is_object() ? message.value("created_at", Json()) : Json()))},
            {QStringLiteral("parts"), parts},
        });
    }
    return list;
}

} // namespace quenzit
