#pragma once

// What the database-backed lists share: the database they read, a watched query as a stream
// and the optimistic write that shows a change at once and takes it back when the store refuses.

#include "common/ids/indexing.h"
#include "common/time/run_detached.h"
#include "database/database.h"
#include "database/with_rollback.h"
#include "state/shared_list.h"
#include "state/state.h"

#include <QCoro/QCoroTask>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenzit {

// The database the lists mirror: the process-wide one; tests seed their own.
class DatabaseNotifier : public AutoDisposeNotifierMixin<db::Database*> {
public:
    db::Database* build() override { return &db::database(); }
};
inline const NotifierProvider<DatabaseNotifier> databaseProvider {"databaseProvider", Lifetime::keepAlive};

// A query watched for as long as the stream is listened to; a failed run is the stream's error.
template <class T> Stream<T> queryStream(db::Query<T> query)
{
    return Stream<T>(
        [query = std::move(query)](typename Stream<T>::OnData onData, typename Stream<T>::OnError onError) {
            auto watch = std::make_shared<db::WatchSubscription>(query.watch(
                [onData = std::move(onData), onError = std::move(onError)](db::Outcome<T> outcome) {
                    if (outcome.ok()) {
                        onData(outcome.take());
                    } else if (onError) {
                        onError(std::make_exception_ptr(db::DatabaseError(outcome.error())));
                    }
                }));
            return StreamSubscription([watch] { watch->cancel(); });
        });
}

// The same stream with each delivery converted.
template <class T, class U, class F> Stream<U> mapStream(Stream<T> source, F convert)
{
    return Stream<U>([source = std::move(source), convert](
                         typename Stream<U>::OnData onData, typename Stream<U>::OnError onError) {
        return source.listen(
            [onData = std::move(onData), convert](T value) { onData(convert(std::move(value))); },
            std::move(onError));
    });
}

// A write whose result nobody needs.
template <class R> QCoro::Task<void> discardResult(QCoro::Task<R> task)
{
    co_await std::move(task);
}

// The writes a list holder has issued and not yet seen come back. The watched query answers after
// each write on its own time, so an answer read before a later edit was written can arrive after
// that edit was shown; showing it would take the edit back, and the next edit would take its keys
// and its checks from a list without it. While a write is out the holder therefore keeps showing
// its own edits and sets the newest answer aside. The worker posts the answer it reads after a
// write before the write's own result, so once the last write is back the newest answer set aside
// was read after it, and that one is shown. A write that changes nothing the query reads brings no
// answer: nothing is set aside and the edit stands.
class WritesInFlight {
public:
    void issued() { ++m_count; }
    // Whether an answer of the store must wait: true while a write is out, `show` then being kept
    // (in place of any answer kept before) to run when the last write is back.
    bool held(std::function<void()> show);
    // A write came back, stored or refused; the last one out shows the answer kept for it.
    void landed();

private:
    int m_count = 0;
    std::function<void()> m_show;
};

// Awaits one counted write. A refusal stores `snapshot` again through `rollback` and travels on
// with the error it came with; either way the write is then no longer out.
template <class T>
QCoro::Task<void> landWrite(QCoro::Task<void> write, std::function<void(T)> rollback, T snapshot,
    std::shared_ptr<WritesInFlight> writes)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<void> guarded
            = db::withRollback<T>(std::move(write), std::move(rollback), std::move(snapshot));
        co_await std::move(guarded);
    } catch (...) {
        failure = std::current_exception();
    }
    writes->landed();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The optimistic write: `next` is stored at once, then `write` is issued without waiting and
// counted in `writes` until it comes back; when it fails, `snapshot` is stored again and the
// failure goes to the handler of uncaught errors. `store` must do nothing once its holder is gone
// (as `storeAsData` does): the write can come back after that.
template <class T>
void writeOptimistically(std::function<void(T)> store, T snapshot, T next,
    std::function<QCoro::Task<void>()> write, std::shared_ptr<WritesInFlight> writes)
{
    store(std::move(next));
    QCoro::Task<void> task = write();
    writes->issued();
    runDetached(landWrite<T>(std::move(task), std::move(store), std::move(snapshot), std::move(writes)));
}

// The store callback of an asynchronous list holder: sets the list as data while the holder lives.
template <class N, class T> std::function<void(T)> storeAsData(N& notifier)
{
    std::weak_ptr<BasicNotifier<typename N::State>> weak = notifier.weak_from_this();
    return [weak](T value) {
        auto self = weak.lock();
        if (self && self->mounted()) {
            static_cast<N*>(self.get())->setValue(std::move(value));
        }
    };
}

// The list an asynchronous holder carries in whichever state, or an empty one.
template <class T> std::vector<T> carriedList(const AsyncValue<std::vector<T>>& value)
{
    const auto* list = value.valueOrNull();
    return list ? *list : std::vector<T> {};
}
// The same for a database-backed list holder: a handle on its list, nothing copied.
template <class T> SharedList<T> carriedList(const AsyncValue<SharedList<T>>& value)
{
    const auto* list = value.valueOrNull();
    return list ? *list : SharedList<T> {};
}

// A watched query's rows as a shared list: each delivery is published as it comes, uncopied.
template <class T> Stream<SharedList<T>> sharedListStream(db::Query<std::vector<T>> query)
{
    return mapStream<std::vector<T>, SharedList<T>>(
        queryStream(std::move(query)), [](std::vector<T> rows) { return SharedList<T>(std::move(rows)); });
}

// The position a reorderable list reports as the drop point of the entry at `from`, turned into
// the entry's index after the move.
std::size_t movedIndex(std::size_t from, std::size_t to);

// The fractional key of an ordered entry; an empty key counts as none.
template <class T> std::optional<std::string_view> orderKeyOf(const T& entry)
{
    return entry.order && !entry.order->empty() ? std::optional<std::string_view>(*entry.order)
                                                : std::nullopt;
}

// A database-backed list holder. Its state carries a shared read-only list, so a listener's copy
// of the state and the snapshot an optimistic write keeps for its rollback copy a handle, not the
// entries; a change builds the next list and stores it. Listeners hear only when the carried
// list changes: the same list, or one with equal entries, is no change. The store's answers
// reach it only while none of its writes is out (`WritesInFlight`), so every edit starts from the
// one before, however fast they come.
template <class T> class AsyncListNotifier : public AsyncNotifierMixin<SharedList<T>> {
public:
    using List = SharedList<T>;

    bool updateShouldNotify(const AsyncValue<List>& previous, const AsyncValue<List>& next) const override
    {
        return !previous.sameValue(next);
    }

protected:
    // The holder's watched query, its answers stored as they come while no write is out.
    Stream<List> listStream(db::Query<std::vector<T>> query) const
    {
        return heldWhileWriting(sharedListStream(std::move(query)));
    }

    // The store's answers, each passed on at once when none of the holder's writes is out, else
    // only the newest, once the last write is back. Failures pass at once: they keep the list.
    Stream<List> heldWhileWriting(Stream<List> answers) const
    {
        return Stream<List>(
            [answers = std::move(answers), writes = m_writes](
                typename Stream<List>::OnData onData, typename Stream<List>::OnError onError) {
                return answers.listen(
                    [writes, onData](List list) {
                        if (!writes->held([onData, list] { onData(list); })) {
                            onData(std::move(list));
                        }
                    },
                    std::move(onError));
            });
    }

    List currentList() const { return carriedList(this->state()); }

    void change(std::vector<T> next, std::function<QCoro::Task<void>()> write)
    {
        changeFrom(currentList(), std::move(next), std::move(write));
    }
    void changeFrom(List snapshot, std::vector<T> next, std::function<QCoro::Task<void>()> write)
    {
        changeTo(std::move(snapshot), List(std::move(next)), std::move(write));
    }

    // Shows the entry at `from` moved to the drop position `to` (counted before the move, as a
    // reorderable list reports it) under a new key between its new neighbours, and writes that
    // key. The moved entry carries its new key at once, so a move right after it keys against
    // what is being stored. When the neighbours' keys are out of order the key service's error
    // reaches the caller after the moved list is shown (under the entry's old key); nothing is
    // written then. The moved list shares the entries of the one it replaces (only its order and
    // the moved entry are new), so a drop on a long list copies no other entry; a refused write
    // stores the list of before again.
    void moveAndWrite(
        std::size_t from, std::size_t to, std::function<QCoro::Task<void>(std::string key, T entry)> write)
    {
        const List current = currentList();
        if (from >= current.size() || to > current.size()) {
            throw std::out_of_range("move outside the list");
        }
        const std::size_t index = movedIndex(from, to);
        const List moved = current.withMove(from, index);
        const std::optional<std::string_view> lower = index > 0 ? orderKeyOf(moved[index - 1]) : std::nullopt;
        const std::optional<std::string_view> upper
            = index + 1 < moved.size() ? orderKeyOf(moved[index + 1]) : std::nullopt;
        std::string key;
        try {
            key = indexing().generateKeyBetween(lower, upper);
        } catch (...) {
            this->setValue(moved);
            throw;
        }
        T entry = moved[index];
        entry.order = key;
        List next = current.withMove(from, index, entry);
        changeTo(current, std::move(next),
            [write = std::move(write), key = std::move(key), entry = std::move(entry)] {
                return write(key, entry);
            });
    }

    db::Database& database() const { return *this->ref().read(databaseProvider); }

private:
    void changeTo(List snapshot, List next, std::function<QCoro::Task<void>()> write)
    {
        writeOptimistically<List>(storeAsData<AsyncListNotifier, List>(*this), std::move(snapshot),
            std::move(next), std::move(write), m_writes);
    }

    std::shared_ptr<WritesInFlight> m_writes = std::make_shared<WritesInFlight>();
};

} // namespace quenzit
