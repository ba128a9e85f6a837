/*
 * Feeds the connections, requests and logs pages from the app's state container, or from a JSON
 * fixture when one is set or no container exists. The source is picked in componentComplete, so a
 * fixture has to be set before that to replace the container. The connections page runs a
 * controller over a kernel and has the rows of an answer planned on a worker before they are
 * shown. The other two pages share FollowedListFeed, which rereads its source on a change and
 * passes the state to the page's show method. Coroutines that may outlive a page hold it through a
 * QPointer.
 */
#include "views/connections/connections_views.h"

#include "common/collections/release_on_worker.h"
#include "common/json/json_decode.h"
#include "common/system/heap_release.h"
#include "common/time/run_detached.h"
#include "common/utils.h"
#include "core/actions/action_hooks.h"
#include "core/kernel/core_controller.h"
#include "enum/enum_table.h"
#include "l10n/current_app_localizations.h"
#include "manager/connections/tracker_texts.h"
#include "providers/global_state.h"
#include "providers/log_export.h"
#include "providers/log_holders.h"
#include "providers/traffic_holders.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace quenzit {

namespace {

// Runs the callback once the window of the page (the owner's visual parent) has drawn its next
// frame; without a shown window, on the next turn of the event loop.
AfterFrame connectionsAfterFrame(QObject* owner)
{
    // The page and its window are looked up when the callback is scheduled, not when this function
    // is made, so a page that gets its window later is still handled.
    return [owner](std::function<void()> callback) {
        QQuickItem* page = qobject_cast<QQuickItem*>(owner->parent());
        QQuickWindow* window = page ? page->window() : nullptr;
        if (!window || !window->isExposed()) {
            QTimer::singleShot(0, owner, std::move(callback));
            return;
        }
        // The signal can come from the render thread; with owner as the context, the callback runs
        // on the owner's thread and is dropped if the owner is destroyed first. It fires once
        // only.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, owner, std::move(callback), Qt::SingleShotConnection);
        // An idle window draws no frames by itself, so one is requested; otherwise the callback
        // could wait indefinitely.
        window->update();
    };
}

// Null while no container exists, which sends the pages to their fixture.
ProviderContainer* connectionsAppContainer()
{
    GlobalState& global = GlobalState::instance();
    return global.hasContainer() ? &global.container() : nullptr;
}

// A malformed fixture shows nothing rather than failing the page.
std::vector<TrackerInfo> connectionsFromFixture(const QString& fixture)
{
    std::vector<TrackerInfo> records;
    if (fixture.trimmed().isEmpty())
        return records;
    try {
        const Json list = decodeJson(fixture.toStdString());
        if (!list.is_array())
            return records;
        for (std::size_t i = 0; i < list.size(); ++i)
            records.push_back(TrackerInfo::fromJson(list[i], "fixture[" + std::to_string(i) + "]"));
    } catch (const std::exception& error) {
        qWarning("connection fixture: %s", error.what());
        // One bad entry drops the whole list, including the records already read. The index in the
        // path passed to fromJson, such as fixture[2] for the third entry, can tell which one it
        // was.
        return {};
    }
    return records;
}

std::vector<Log> logsFromFixture(const QString& fixture)
{
    std::vector<Log> lines;
    if (fixture.trimmed().isEmpty())
        return lines;
    try {
        const Json list = decodeJson(fixture.toStdString());
        if (!list.is_array())
            return lines;
        for (const Json& item : list) {
            Log line;
            // A missing level, or a name the enum does not know, becomes info, so such a line is
            // still shown.
            line.logLevel
                = enumFromName<LogLevel>(item.value("level", std::string("info"))).value_or(LogLevel::info);
            line.payload = item.value("payload", std::string());
            line.dateTime = item.value("dateTime", std::string());
            lines.push_back(std::move(line));
        }
    } catch (const std::exception& error) {
        qWarning("log fixture: %s", error.what());
        return {};
    }
    return lines;
}

// Rows the page let go of are freed on a worker: a refresh replaces thousands.
void connectionsReleaseRows(std::vector<TrackerRowPtr> rows)
{
    if (!rows.empty())
        releaseOnWorker(std::move(rows));
}

// Shows the records in their order, their rows worked out here: for every change of the requests
// page, and for the search and keywords of the connections page (its refreshes bring rows ready).
void connectionsShowRecords(TrackerListModel& model, const std::vector<const TrackerInfo*>& records)
{
    std::vector<TrackerRowPtr> released;
    // The plan is made from the model's present rows and applied at once, so nothing can change
    // them in between and the result of apply is not checked. The rows that drop out are collected
    // in released.
    model.apply(planTrackerRows(model.snapshot(), records), &released);
    connectionsReleaseRows(std::move(released));
}

std::vector<std::string> connectionsKeywordList(const QStringList& keywords)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(keywords.size()));
    for (const QString& keyword : keywords)
        out.push_back(keyword.toStdString());
    return out;
}

// Turns a record into label and value rows for the details view. A null record, as for an id that
// is no longer listed, gives an empty list. The chains are filled in only for the entry flagged as
// chains; for the others that list stays empty.
QVariantList connectionsDetailsOf(const TrackerInfo* info)
{
    QVariantList rows;
    if (!info)
        return rows;
    for (const TrackerDetailEntry& entry : trackerDetailEntries(*info)) {
        QStringList chains;
        if (entry.chains)
            for (const std::string& chain : info->chains)
                chains.append(QString::fromStdString(chain));
        rows.append(QVariantMap {{QStringLiteral("label"), QString::fromStdString(entry.labelKey)},
            {QStringLiteral("value"), QString::fromStdString(entry.value)},
            {QStringLiteral("chains"), chains}, {QStringLiteral("isChains"), entry.chains}});
    }
    return rows;
}

QCoro::Task<> connectionsExportLogs(ProviderContainer* container, QPointer<LogsViewModel> page)
{
    // The title is looked up before the export starts, as the guard needs it for its options.
    const std::string title
        = currentAppLocalizations().lookupByName(QStringLiteral("exportLogs")).toStdString();
    auto exported = GlobalState::instance().safeRun(
        [container]() -> QCoro::Task<bool> {
            co_return co_await container->notifier(logsProvider)->exportLogs();
        },
        GuardOptions {true, title, {}, {}});
    const GuardResult<bool> saved = co_await std::move(exported);
    // Both tests are needed: the guard may return no result, and the export itself may return
    // false. Neither case reports success.
    if (saved && *saved) {
        // The page may have been closed during the export; the message below is shown even then.
        if (page)
            emit page->exported();
        const AppLocalizations& texts = currentAppLocalizations();
        // The texts are passed as parameters and not captured: the lambda object is gone after
        // this statement, while parameters live in the coroutine's own frame. Running it detached
        // lets the export finish without waiting for the message.
        runDetached([](QString message, QString caption) -> QCoro::Task<> {
            co_await GlobalState::instance().showMessage(message, caption, false);
        }(texts.lookupByName(QStringLiteral("exportSuccess")), texts.lookupByName(QStringLiteral("tip"))));
    }
}

// The fixture's lines, whatever the filter, through the stand-in's save dialog.
QCoro::Task<> connectionsExportFixture(
    QPointer<LogsViewModel> page, QPointer<FilePickerStandIn> picker, std::vector<Log> lines)
{
    bool saved = false;
    try {
        auto exporting = exportLogLines(FixedList<Log>(0, std::move(lines)), picker->paths(),
            picker->picker(), Utils(systemClock()).logFile());
        saved = co_await std::move(exporting);
    } catch (const std::exception& error) {
        // A failed export is only logged; saved stays false, so the page is not told of a success.
        qWarning("log export: %s", error.what());
    }
    if (saved && page)
        emit page->exported();
}

} // namespace

// ---- connections ------------------------------------------------------------------------------

ConnectionsViewModel::ConnectionsViewModel(QObject* parent)
    : QObject(parent)
{ }

ConnectionsViewModel::~ConnectionsViewModel() = default;

void ConnectionsViewModel::setFixture(const QString& fixture)
{
    if (fixture_ == fixture)
        return;
    fixture_ = fixture;
    // Before componentComplete there is no memory kernel and the text is just kept for it.
    // Afterwards the new records replace the old ones in place. A page running on the container
    // has no memory kernel either, so its list is not affected.
    if (memory_)
        memory_->setConnections(connectionsFromFixture(fixture_));
    emit fixtureChanged();
}

// Known only to the memory kernel; on a real kernel the list is empty, and requestCount is 0.
QStringList ConnectionsViewModel::closedIds() const
{
    QStringList ids;
    if (memory_)
        for (const std::string& id : memory_->closed())
            ids.append(QString::fromStdString(id));
    return ids;
}

int ConnectionsViewModel::requestCount() const
{
    return memory_ ? memory_->requests() : 0;
}

void ConnectionsViewModel::componentComplete()
{
    // The container is used only without a fixture. With neither, the memory kernel starts from an
    // empty list.
    if (ProviderContainer* container = fixture_.isEmpty() ? connectionsAppContainer() : nullptr) {
        // The container's kernel channel: the app's, or a benchmark's own.
        kernel_ = std::make_unique<CoreConnectionsKernel>(kernelController(*container));
    } else {
        auto memory = std::make_unique<MemoryConnectionsKernel>(connectionsFromFixture(fixture_));
        // The plain pointer is taken before ownership moves to kernel_. It stays valid as long as
        // kernel_ holds this object, and being non-null it also marks the page as running on a
        // fixture.
        memory_ = memory.get();
        kernel_ = std::move(memory);
    }
    // The controller works on *kernel_, so the kernel has to be made first.
    controller_
        = std::make_unique<ConnectionsController>(*kernel_, qtTimerSource(), connectionsAfterFrame(this));
    // Filtering an answer and working out its rows happen on a worker, before it is stored.
    controller_->setPrepareAnswer([this](const TrackerInfosState& next, std::uint64_t request) {
        return prepareRows(this, model_.snapshot(), next, request);
    });
    controller_->setOnChanged([this] {
        applyState();
        if (memory_) {
            emit requestCountChanged();
            emit closedIdsChanged();
        }
    });
    // Started last, so that the first answer already finds both callbacks in place.
    controller_->start();
}

// Plans the rows for an answer off the page's thread. The snapshot is passed by value, so the
// worker does not touch the model. The state is only referenced, so the caller must keep it alive
// until this task is done.
QCoro::Task<> ConnectionsViewModel::prepareRows(QPointer<ConnectionsViewModel> self,
    TrackerRowsSnapshot shown, const TrackerInfosState& next, std::uint64_t request)
{
    QFuture<TrackerRowsPlan> planning = QtConcurrent::run(
        [&next](TrackerRowsSnapshot rows) { return planTrackerRows(rows, next.passing()); },
        std::move(shown));
    TrackerRowsPlan plan = co_await planning;
    // The page may be gone after the wait. The plan is stored with the request, search and
    // keywords it was made for, which lets applyState tell whether it still fits.
    if (self)
        self->prepared_ = PreparedRows {request, next.query, next.keywords, std::move(plan)};
}

void ConnectionsViewModel::applyState()
{
    const TrackerInfosState& state = controller_->state();
    // Taking the plan out empties prepared_, so a plan is used at most once and cannot be applied
    // to a later change.
    std::optional<PreparedRows> prepared = std::exchange(prepared_, std::nullopt);
    // The rows worked out for the stored answer, unless the search or the rows changed since.
    if (prepared && prepared->request == controller_->shownRequest() && prepared->query == state.query
        && prepared->keywords == state.keywords) {
        // For example, a plan made for request 7 with the search "a" is passed over if the search
        // is "ab" by now. If apply returns false, the plan no longer fits the model's rows, and
        // the code falls through to working them out here.
        std::vector<TrackerRowPtr> released;
        if (model_.apply(std::move(prepared->plan), &released)) {
            connectionsReleaseRows(std::move(released));
            return;
        }
    }
    connectionsShowRecords(model_, state.passing());
}

void ConnectionsViewModel::onSearch(const QString& query)
{
    // Text typed before componentComplete has no controller to go to and is dropped.
    if (controller_)
        controller_->onSearch(query.toStdString());
}

void ConnectionsViewModel::onKeywordsUpdate(const QStringList& keywords)
{
    if (controller_)
        controller_->onKeywordsUpdate(connectionsKeywordList(keywords));
}

void ConnectionsViewModel::blockConnection(const QString& id)
{
    if (!controller_)
        return;
    QPointer<ConnectionsViewModel> self(this);
    // The page, controller and id are parameters for the same reason as in the log export:
    // captures would not outlive this statement. The ids are announced only after the block has
    // finished, and only if the page is still there.
    runDetached([](QPointer<ConnectionsViewModel> page, ConnectionsController* controller,
                    std::string key) -> QCoro::Task<> {
        co_await controller->blockConnection(std::move(key));
        if (page)
            emit page->closedIdsChanged();
    }(self, controller_.get(), id.toStdString()));
}

void ConnectionsViewModel::clearAll()
{
    if (!controller_)
        return;
    runDetached(controller_->clearAll());
    emit closedIdsChanged();
}

QVariantList ConnectionsViewModel::details(const QString& id) const
{
    // Looks among the rows the model holds, so an id that the search has filtered out may give no
    // details.
    return connectionsDetailsOf(model_.find(id));
}

// ---- the followed lists of the requests and logs pages ----------------------------------------

template <class Page, class Feed>
template <class Provider>
void FollowedListFeed<Page, Feed>::open(
    ProviderContainer* container, const Provider& provider, TimerTag tag, typename Feed::Reader read)
{
    // With a container, its provider replaces the reader passed in, which supplies the fixture.
    // The provider is captured by reference and must outlive the feed.
    if (container)
        read = [container, &provider] { return container->read(provider)->list(); };
    feed_
        = std::make_unique<Feed>(throttler(), std::move(tag), connectionsAfterFrame(&page_), std::move(read));
    feed_->setOnChanged([this] { show(); });
    // Subscribed only after feed_ exists, because the listener uses it without a check.
    if (container)
        subscription_
            = container->listen(provider, [this](const auto&, const auto&) { feed_->sourceChanged(); });
    // Shows the initial state without waiting for a first change.
    show();
}

template <class Page, class Feed> void FollowedListFeed<Page, Feed>::sourceChanged()
{
    // A change before open needs no action, as open sets up the reader that will fetch the current
    // source.
    if (feed_)
        feed_->sourceChanged();
}

template <class Page, class Feed> bool FollowedListFeed<Page, Feed>::autoScrollToEnd() const
{
    // Following the end is the default until the feed exists.
    return feed_ ? feed_->state().autoScrollToEnd : true;
}

template <class Page, class Feed> void FollowedListFeed<Page, Feed>::setAutoScrollToEnd(bool on)
{
    if (feed_)
        feed_->setAutoScrollToEnd(on);
}

template <class Page, class Feed> void FollowedListFeed<Page, Feed>::onSearch(const QString& query)
{
    if (feed_)
        feed_->onSearch(query.toStdString());
}

template <class Page, class Feed>
void FollowedListFeed<Page, Feed>::onKeywordsUpdate(const QStringList& keywords)
{
    if (feed_)
        feed_->onKeywordsUpdate(connectionsKeywordList(keywords));
}

template <class Page, class Feed> void FollowedListFeed<Page, Feed>::show()
{
    (page_.*show_)(feed_->state());
    // Entries come and go by the thousand while the page is open.
    releaseFreeHeapSoon();
    // Raised after the page has its new rows, so a handler of revisionChanged finds them in the
    // model. It counts up on each show, even if the rows came out the same.
    ++revision_;
    emit page_.revisionChanged();
    // The show step runs for list changes too, so the last announced value is compared to signal
    // only a real switch of following.
    if (lastFollow_ != feed_->state().autoScrollToEnd) {
        lastFollow_ = feed_->state().autoScrollToEnd;
        emit page_.autoScrollToEndChanged();
    }
}

// ---- requests ---------------------------------------------------------------------------------

RequestsViewModel::RequestsViewModel(QObject* parent)
    : QObject(parent)
{ }

RequestsViewModel::~RequestsViewModel() = default;

void RequestsViewModel::setFixture(const QString& fixture)
{
    if (fixture_ == fixture)
        return;
    fixture_ = fixture;
    // The records are replaced before the feed is told, since its reader returns whatever
    // fixtureRecords_ holds at that moment.
    fixtureRecords_ = connectionsFromFixture(fixture_);
    list_.sourceChanged();
    emit fixtureChanged();
}

bool RequestsViewModel::autoScrollToEnd() const
{
    return list_.autoScrollToEnd();
}

void RequestsViewModel::setAutoScrollToEnd(bool on)
{
    list_.setAutoScrollToEnd(on);
}

void RequestsViewModel::componentComplete()
{
    // The reader copies the records on each read, so a fixture set later is picked up through
    // sourceChanged.
    list_.open(fixture_.isEmpty() ? connectionsAppContainer() : nullptr, requestsProvider,
        FunctionTag::requests, [this] { return fixtureRecords_; });
}

void RequestsViewModel::showRecords(const TrackerInfosState& state)
{
    // Newest first: the page shows the latest record at the top.
    std::vector<const TrackerInfo*> shown = state.passing();
    // Only the pointers are turned round, not the records: 1, 2, 3 in the state are shown as 3, 2,
    // 1.
    std::reverse(shown.begin(), shown.end());
    connectionsShowRecords(model_, shown);
}

void RequestsViewModel::onSearch(const QString& query)
{
    list_.onSearch(query);
}

void RequestsViewModel::onKeywordsUpdate(const QStringList& keywords)
{
    list_.onKeywordsUpdate(keywords);
}

QVariantList RequestsViewModel::details(const QString& id) const
{
    return connectionsDetailsOf(model_.find(id));
}

// ---- logs -------------------------------------------------------------------------------------

LogsViewModel::LogsViewModel(QObject* parent)
    : QObject(parent)
{ }

LogsViewModel::~LogsViewModel() = default;

void LogsViewModel::setFixture(const QString& fixture)
{
    if (fixture_ == fixture)
        return;
    fixture_ = fixture;
    std::vector<Log> lines = logsFromFixture(fixture_);
    // The parsed lines are compared, not the text. A fixture that differs only in JSON spacing
    // gives equal lines: fixtureChanged is still sent, but the feed does not reread.
    const bool differs = lines != fixtureLines_;
    fixtureLines_ = std::move(lines);
    if (differs)
        list_.sourceChanged();
    emit fixtureChanged();
}

bool LogsViewModel::autoScrollToEnd() const
{
    return list_.autoScrollToEnd();
}

void LogsViewModel::setAutoScrollToEnd(bool on)
{
    list_.setAutoScrollToEnd(on);
}

void LogsViewModel::componentComplete()
{
    list_.open(fixture_.isEmpty() ? connectionsAppContainer() : nullptr, logsProvider, FunctionTag::logs,
        [this] { return fixtureLines_; });
}

void LogsViewModel::showLines(const LogsState& state)
{
    // The lines are handed over in the state's order, without the reversal of the requests page.
    model_.setLines(state.list());
}

void LogsViewModel::onSearch(const QString& query)
{
    list_.onSearch(query);
}

void LogsViewModel::onKeywordsUpdate(const QStringList& keywords)
{
    list_.onKeywordsUpdate(keywords);
}

void LogsViewModel::exportLogs()
{
    ProviderContainer* container = fixture_.isEmpty() ? connectionsAppContainer() : nullptr;
    if (!container) {
        // Sent whether or not a picker is set, so a harness can see the request even when nothing
        // is written.
        emit exportRequested();
        if (picker_)
            runDetached(connectionsExportFixture(this, picker_, fixtureLines_));
        // The coroutine gets its own copy of the lines, so a fixture changed while the save dialog
        // is open does not alter what is exported.
        return;
    }
    // Here the container's log notifier does the export, and the page is passed only to be told of
    // success.
    runDetached(connectionsExportLogs(container, this));
}

} // namespace quenzit
