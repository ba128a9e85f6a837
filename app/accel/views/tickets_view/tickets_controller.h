#pragma once

#include "accel/views/common/account_services.h"
#include "common/json/json_reader.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quenzit {

class Timer;
class TicketsController;

// The new-ticket dialog: subject, message, level and its own picture upload, with the image-host
// key read when it opened. It asks to be closed when the create reply arrives, whatever it says.
class NewTicketForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY changed)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool uploading READ uploading NOTIFY changed)
    Q_PROPERTY(bool canUploadImage READ canUploadImage CONSTANT)

public:
    NewTicketForm(TicketsController& screen, std::string imageKey, QObject* parent = nullptr);

    Q_INVOKABLE void submit();
    // The picked picture (a local file address or path); a cancelled pick never calls it.
    Q_INVOKABLE void uploadImageFile(const QString& file);
    // The dialog went away without a reply (cancel, or tapped outside).
    Q_INVOKABLE void dismiss() { open_ = false; }

    QCoro::Task<> submitNow();
    QCoro::Task<> upload(QString file);

    QString subject() const { return subject_; }
    void setSubject(const QString& text);
    QString message() const { return message_; }
    void setMessage(const QString& text);
    int level() const { return level_; }
    void setLevel(int level);
    bool submitting() const { return submitting_; }
    bool uploading() const { return uploading_; }
    bool canUploadImage() const { return !imageKey_.empty(); }
    bool isOpen() const { return open_; }

signals:
    void changed();
    void closeRequested();

private:
    QPointer<TicketsController> screen_;
    std::string imageKey_;
    QString subject_;
    QString message_;
    int level_ = 0;
    bool submitting_ = false;
    bool uploading_ = false;
    bool open_ = true;
};

// The support tickets screen: the ticket list, one ticket's conversation polled every 5 s while
// it is open, replies with pictures, closing, and new tickets.
class TicketsController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool listLoading READ listLoading NOTIFY changed)
    Q_PROPERTY(QVariantList tickets READ tickets NOTIFY changed)
    Q_PROPERTY(bool detailMode READ detailMode NOTIFY changed)
    Q_PROPERTY(QVariantMap selected READ selected NOTIFY changed)
    Q_PROPERTY(bool detailLoading READ detailLoading NOTIFY changed)
    Q_PROPERTY(QVariantList messages READ messages NOTIFY messagesChanged)
    Q_PROPERTY(QString replyText READ replyText WRITE setReplyText NOTIFY replyTextChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool canUploadImage READ canUploadImage NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kPollInterval {5000};
    static constexpr int kMessageMs = 4000;

    explicit TicketsController(QObject* parent = nullptr);
    TicketsController(AccountScreenServices services, QObject* parent = nullptr);
    ~TicketsController() override;

    Q_INVOKABLE void start();
    Q_INVOKABLE void reloadTickets();
    Q_INVOKABLE void selectTicket(int index);
    Q_INVOKABLE void backToList();
    Q_INVOKABLE void sendReply();
    Q_INVOKABLE void uploadImageFile(const QString& file);
    // The close confirmation's answer; only yes closes the ticket.
    Q_INVOKABLE void answerClose(bool yes);
    // The new-ticket dialog's state, owned by the caller.
    Q_INVOKABLE QObject* newTicketForm();

    QCoro::Task<> loadTickets();
    QCoro::Task<> loadTicketDetail(std::int64_t id, bool isPolling = false);
    QCoro::Task<> reply();
    QCoro::Task<> uploadImage(QString file);
    QCoro::Task<> closeTicket();

    bool listLoading() const { return listLoading_; }
    QVariantList tickets() const;
    bool detailMode() const { return selected_.has_value(); }
    QVariantMap selected() const;
    bool detailLoading() const { return detailLoading_; }
    QVariantList messages() const;
    QString replyText() const { return replyText_; }
    void setReplyText(const QString& text);
    bool sending() const { return sending_; }
    bool canUploadImage() const { return !imageKey().empty(); }
    bool polling() const { return pollTimer_ != nullptr; }
    const Json& ticketList() const { return tickets_; }
    std::size_t messageCount() const { return messages_.size(); }

    // The key read at the moment of use; empty without a remote configuration.
    std::string imageKey() const;
    const AccountScreenServices& services() const { return services_; }
    void show(const QString& text, AccountMessageKind kind);

signals:
    void changed();
    void messagesChanged();
    void replyTextChanged();
    void message(const QString& text, const QString& kind, int durationMs);
    // After the next frame, the view animates the conversation to its end over 200 ms.
    void scrollToBottom();

private:
    std::optional<std::int64_t> selectedId() const;
    // Writes a detail reply's status into the selected record and the list's record of that id,
    // so the list shows it before it is reloaded.
    void writeStatus(const Json& detail);
    void stopPolling();

    AccountScreenServices services_;
    bool started_ = false;
    Json tickets_ = Json::array();
    bool listLoading_ = true;
    // The selected ticket's record; none in list mode.
    std::optional<Json> selected_;
    Json messages_ = Json::array();
    bool detailLoading_ = false;
    std::unique_ptr<Timer> pollTimer_;
    QString replyText_;
    bool sending_ = false;
};

} // namespace quenzit
