#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

namespace quenzit {

// Where links that open the app come from.
class DeepLinkService {
public:
    using Handler = std::function<void(const QString& link)>;

    virtual ~DeepLinkService() = default;

    // Links reach the handler one at a time, in arrival order; links that arrived while no handler
    // was set follow shortly after one is. An empty handler stops the deliveries.
    virtual void setLinkHandler(Handler handler) = 0;
};

// Links from the command line of this process and from later processes of the same user: the
// process holding the single-instance lock serves a local socket (a user-only socket file in the
// home folder, a user-only pipe on Windows); a process refused the lock hands its links over and
// ends. Every later start knocks, links or not, so the holder can bring its window back: a user
// who starts the app again wants to see it, hidden in the tray or not. Runs on the UI thread.
class LocalDeepLinks final : public QObject, public DeepLinkService {
public:
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;
    static constexpr std::size_t kMaxWaiting = 32;
    static constexpr std::chrono::milliseconds kHandOverTimeout {3000};

    LocalDeepLinks(QString serverName, QStringList commandLineLinks);
    ~LocalDeepLinks() override;

    // The app's one service: AppPath's server name and the links of the app's command line.
    static LocalDeepLinks& instance();
    // The arguments that are links of the app's URL scheme.
    static QStringList linksIn(const QStringList& arguments);

    // For the lock holder: removes a stale socket left by a dead holder and listens. False, with
    // the reason in errorString(), when the server cannot listen.
    bool serve();
    // For a process refused the lock: knocks at the holder and sends the command line's links,
    // if any. True when the holder was reached and everything was written.
    bool handOver(std::chrono::milliseconds timeout = kHandOverTimeout);
    QString errorString() const { return error_; }

    void setLinkHandler(Handler handler) override;
    // Called once per later start that reached this process, after its links; none: ignored.
    void setKnockHandler(std::function<void()> handler) { knockHandler_ = std::move(handler); }

private:
    void accept();
    void receive(const QByteArray& message);
    void arrive(const QString& link);
    void flushSoon();

    QString serverName_;
    QStringList commandLineLinks_;
    std::unique_ptr<QLocalServer> server_;
    Handler handler_;
    std::function<void()> knockHandler_;
    std::deque<QString> waiting_;
    QString error_;
};

} // namespace quenzit
