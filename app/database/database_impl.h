#pragma once

// Template members of Database; included at the end of database.h.

#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include <QFutureWatcher>

#include <qcoro/qcorosignal.h>

namespace quenzit::db {

template <class T> QCoro::Task<Outcome<T>> Database::onWorker(std::function<T()> job)
{
    auto future = QtConcurrent::run(&m_pool, [job = std::move(job)]() -> Outcome<T> {
        try {
            return Outcome<T>::success(job());
        } catch (const std::exception& error) {
            return Outcome<T>::failure(error.what());
        }
    });
    // The caller always goes on before the result is taken, even when the worker was quicker than
    // this line: a watcher reports a finished future through the event loop, where awaiting the
    // future itself would resume at once and, say, undo an optimistic change before it was shown.
    QFutureWatcher<Outcome<T>> watcher;
    watcher.setFuture(future);
    co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    co_return future.result();
}

template <class T> QCoro::Task<T> Database::run(std::function<T(SqliteConnection&)> job, TableSet writes)
{
    std::function<T()> bound = [this, job = std::move(job), writes = std::move(writes)]() {
        T result = job(connection());
        notifyWritten(writes);
        return result;
    };
    auto outcome = co_await onWorker<T>(std::move(bound));
    co_return outcome.take();
}

template <class T>
WatchSubscription Database::watch(Statement statement, TableSet reads, std::function<T(const Rows&)> convert,
    std::function<void(Outcome<T>)> onResult)
{
    auto watcher = std::make_shared<Watcher>();
    watcher->reads = std::move(reads);
    std::weak_ptr<Watcher> weak = watcher;
    watcher->runAndDeliver = [this, weak, statement = std::move(statement), convert = std::move(convert),
                                 onResult = std::move(onResult)]() {
        Outcome<T> outcome;
        try {
            outcome = Outcome<T>::success(convert(connection().query(statement)));
        } catch (const std::exception& error) {
            outcome = Outcome<T>::failure(error.what());
        }
        QMetaObject::invokeMethod(
            this,
            [weak, onResult, outcome = std::move(outcome)]() mutable {
                auto alive = weak.lock();
                if (alive && alive->alive)
                    onResult(std::move(outcome));
            },
            Qt::QueuedConnection);
    };
    const auto id = addWatcher(watcher);
    // The first value: the query runs once as soon as the worker reaches it.
    (void)QtConcurrent::run(&m_pool, [watcher] {
        if (watcher->alive)
            watcher->runAndDeliver();
    });
    return WatchSubscription(this, id);
}

} // namespace quenzit::db
