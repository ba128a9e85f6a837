#pragma once

#include "manager/connections/connections_controller.h"
#include "manager/connections/throttled_list_feed.h"
#include "models/screens/logs_state.h"
#include "state/subscription.h"
#include "views/connections/file_picker_stand_in.h"
#include "views/connections/log_list_model.h"
#include "views/connections/tracker_list_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quenzit {

// The connections page: the kernel's list refreshed about once a second while the page exists,
// filtered in C++ and applied to `model` by difference. Without the app's state container (the
// gallery, tests) the connections come from `fixture`, the kernel's JSON list of connections.
class ConnectionsViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(ConnectionsModel)
    Q_PROPERTY(TrackerListModel* model READ model CONSTANT)
    Q_PROPERTY(QString fixture READ fixture WRITE setFixture NOTIFY fixtureChanged)
    Q_PROPERTY(QStringList closedIds READ closedIds NOTIFY closedIdsChanged)
    Q_PROPERTY(int requestCount READ requestCount NOTIFY requestCountChanged)

public:
    explicit ConnectionsViewModel(QObject* parent = nullptr);
    ~ConnectionsViewModel() override;

    TrackerListModel* model() { return &model_; }
    QString fixture() const { return fixture_; }
    void setFixture(const QString& fixture);
    QStringList closedIds() const;
    int requestCount() const;

    void classBegin() override { }
    void componentComplete() override;

    Q_INVOKABLE void onSearch(const QString& query);
    Q_INVOKABLE void onKeywordsUpdate(const QStringList& keywords);
    Q_INVOKABLE void blockConnection(const QString& id);
    Q_INVOKABLE void clearAll();
    // The detail rows of the connection as shown now.
    Q_INVOKABLE QVariantList details(const QString& id) const;

signals:
    void fixtureChanged();
    void closedIdsChanged();
    void requestCountChanged();

private:
    // The rows of an answer, worked out against the rows shown when it arrived.
    struct PreparedRows {
        std::uint64_t request = 0;
        std::string query;
        std::vector<std::string> keywords;
        TrackerRowsPlan plan;
    };
    static QCoro::Task<> prepareRows(QPointer<ConnectionsViewModel> self, TrackerRowsSnapshot shown,
        const TrackerInfosState& next, std::uint64_t request);
    void applyState();

    TrackerListModel model_;
    std::optional<PreparedRows> prepared_;
    QString fixture_;
    std::unique_ptr<ConnectionsKernel> kernel_;
    MemoryConnectionsKernel* memory_ = nullptr;
    std::unique_ptr<ConnectionsController> controller_;
};

using RequestsFeed = ThrottledListFeed<TrackerInfosState, TrackerInfo, &TrackerInfosState::trackerInfos>;
using LogsFeed = ThrottledListFeed<LogsState, Log, &LogsState::logs>;

class ProviderContainer;

// What the requests and logs pages share: one of the app's bounded lists through a throttled
// feed, read from the app's state container and followed as it changes or, without one, read from
// the page's fixture; the follow flag; and the count of the shown list's changes. `show` puts a
// state on the page's model; the page has the revisionChanged and autoScrollToEndChanged signals.
template <class Page, class Feed> class FollowedListFeed {
public:
    using State = std::remove_cvref_t<decltype(std::declval<const Feed&>().state())>;

    FollowedListFeed(Page& page, void (Page::*show)(const State&))
        : page_(page)
        , show_(show)
    { }

    // Once the page's properties are set: the list of `provider` in the container, else the one
    // `read` gives from the page's fixture, shown at once.
    template <class Provider>
    void open(
        ProviderContainer* container, const Provider& provider, TimerTag tag, typename Feed::Reader read);
    // The fixture the list comes from changed.
    void sourceChanged();

    bool autoScrollToEnd() const;
    void setAutoScrollToEnd(bool on);
    int revision() const { return revision_; }
    void onSearch(const QString& query);
    void onKeywordsUpdate(const QStringList& keywords);

private:
    void show();

    Page& page_;
    void (Page::*show_)(const State&);
    std::unique_ptr<Feed> feed_;
    Subscription subscription_;
    bool lastFollow_ = true;
    int revision_ = 0;
};

// The requests page: the app's bounded list of request records, taken at most every 300 ms.
// Without the state container the records come from `fixture` (JSON list, oldest first).
class RequestsViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(RequestsModel)
    Q_PROPERTY(TrackerListModel* model READ model CONSTANT)
    Q_PROPERTY(QString fixture READ fixture WRITE setFixture NOTIFY fixtureChanged)
    Q_PROPERTY(
        bool autoScrollToEnd READ autoScrollToEnd WRITE setAutoScrollToEnd NOTIFY autoScrollToEndChanged)
    // Counts the changes of the shown list, for following the newest entry.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    explicit RequestsViewModel(QObject* parent = nullptr);
    ~RequestsViewModel() override;

    TrackerListModel* model() { return &model_; }
    QString fixture() const { return fixture_; }
    void setFixture(const QString& fixture);
    bool autoScrollToEnd() const;
    void setAutoScrollToEnd(bool on);
    int revision() const { return list_.revision(); }

    void classBegin() override { }
    void componentComplete() override;

    Q_INVOKABLE void onSearch(const QString& query);
    Q_INVOKABLE void onKeywordsUpdate(const QStringList& keywords);
    Q_INVOKABLE QVariantList details(const QString& id) const;

signals:
    void fixtureChanged();
    void autoScrollToEndChanged();
    void revisionChanged();

private:
    void showRecords(const TrackerInfosState& state);

    TrackerListModel model_;
    QString fixture_;
    std::vector<TrackerInfo> fixtureRecords_;
    FollowedListFeed<RequestsViewModel, RequestsFeed> list_ {*this, &RequestsViewModel::showRecords};
};

// The logs page: the app's bounded log, taken at most every 300 ms, and its export. Without the
// state container the lines come from `fixture` (JSON list of { level, payload, dateTime }).
class LogsViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(LogsModel)
    Q_PROPERTY(LogListModel* model READ model CONSTANT)
    Q_PROPERTY(QString fixture READ fixture WRITE setFixture NOTIFY fixtureChanged)
    Q_PROPERTY(
        bool autoScrollToEnd READ autoScrollToEnd WRITE setAutoScrollToEnd NOTIFY autoScrollToEndChanged)
    // Counts the changes of the shown list, for following the newest entry.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    // Without the state container the export offers the fixture's lines through this stand-in;
    // without one it is only announced.
    Q_PROPERTY(quenzit::FilePickerStandIn* picker MEMBER picker_ NOTIFY pickerChanged)

public:
    explicit LogsViewModel(QObject* parent = nullptr);
    ~LogsViewModel() override;

    LogListModel* model() { return &model_; }
    QString fixture() const { return fixture_; }
    void setFixture(const QString& fixture);
    bool autoScrollToEnd() const;
    void setAutoScrollToEnd(bool on);
    int revision() const { return list_.revision(); }

    void classBegin() override { }
    void componentComplete() override;

    Q_INVOKABLE void onSearch(const QString& query);
    Q_INVOKABLE void onKeywordsUpdate(const QStringList& keywords);
    // Offers the whole log, unfiltered, as a file; "Export Success" when it was saved.
    Q_INVOKABLE void exportLogs();

signals:
    void fixtureChanged();
    void autoScrollToEndChanged();
    void revisionChanged();
    // Without the state container the export request is announced.
    void exportRequested();
    // The user chose where the log went and it was written there.
    void exported();
    void pickerChanged();

private:
    void showLines(const LogsState& state);

    LogListModel model_;
    QString fixture_;
    std::vector<Log> fixtureLines_;
    QPointer<FilePickerStandIn> picker_;
    FollowedListFeed<LogsViewModel, LogsFeed> list_ {*this, &LogsViewModel::showLines};
};

} // namespace quenzit
