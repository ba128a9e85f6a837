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

// The optimistic write: `next` is stored at once, then `write` is issued without waiting; when it
// fails, `snapshot` is stored again and the failure goes to the handler of uncaught errors.
// `store` must not outlive its holder: it is called only while `alive` says so.
template <class T>
void writeOptimistically(
    std::function<void(T)> store, T snapshot, T next, std::function<QCoro::Task<void>()> write)
{
    store(std::move(next));
    runDetached(db::withRollback<T>(write(), std::move(store), std::move(snapshot)));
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
// list changes: the same list, or one with equal entries, is no change.
template <class T> class AsyncListNotifier : public AsyncNotifierMixin<SharedList<T>> {
public:
    using List = SharedList<T>;

    bool updateShouldNotify(const AsyncValue<List>& previous, const AsyncValue<List>& next) const override
    {
        return !previous.sameValue(next);
    }

protected:
    // The holder's watched query, its deliveries stored as they come.
    static Stream<List> listStream(db::Query<std::vector<T>> query)
    {
        return sharedListStream(std::move(query));
    }

    List currentList() const { return carriedList(this->state()); }

    void change(std::vector<T> next, std::function<QCoro::Task<void>()> write)
    {
        changeFrom(currentList(), std::move(next), std::move(write));
    }
    void changeFrom(List snapshot, std::vector<T> next, std::function<QCoro::Task<void>()> write)
    {
        writeOptimistically<List>(storeAsData<AsyncListNotifier, List>(*this), std::move(snapshot),
            List(std::move(next)), std::move(write));
    }

    // Shows the entry at `from` moved to the drop position `to` (counted before the move, as a
    // reorderable list reports it), then writes it under a key between its new neighbours. When
    // the neighbours' keys are out of order the key service's error reaches the caller after the
    // moved list is shown; nothing is written then. In memory the entry keeps its old key until
    // the stored list comes back. The moved list shares the entries of the one it replaces (only
    // its order is new), so a drop on a long list copies no entry; a failed write takes the
    // entry back to where it was the same way.
    void moveAndWrite(
        std::size_t from, std::size_t to, std::function<QCoro::Task<void>(std::string key, T entry)> write)
    {
        const List current = currentList();
        if (from >= current.size() || to > current.size()) {
            throw std::out_of_range("move outside the list");
        }
        const std::size_t index = movedIndex(from, to);
        List moved = current.withMove(from, index);
        const std::optional<std::string_view> lower = index > 0 ? orderKeyOf(moved[index - 1]) : std::nullopt;
        const std::optional<std::string_view> upper
            = index + 1 < moved.size() ? orderKeyOf(moved[index + 1]) : std::nullopt;
        std::optional<std::string> key;
        std::exception_ptr keyFailure;
        try {
            key = indexing().generateKeyBetween(lower, upper);
        } catch (...) {
            keyFailure = std::current_exception();
        }
        T entry = moved[index];
        this->setValue(std::move(moved));
        if (keyFailure) {
            std::rethrow_exception(keyFailure);
        }
        std::weak_ptr<BasicNotifier<typename AsyncListNotifier::State>> weak = this->weak_from_this();
        std::function<void(T)> moveBack = [weak, from](T movedEntry) {
            auto self = weak.lock();
            if (!self || !self->mounted()) {
                return;
            }
            auto* notifier = static_cast<AsyncListNotifier*>(self.get());
            const List list = notifier->currentList();
            const auto found = std::find(list.begin(), list.end(), movedEntry);
            if (found == list.end()) {
                return;
            }
            notifier->setValue(list.withMove(
                static_cast<std::size_t>(found - list.begin()), std::min(from, list.size() - 1)));
        };
        QCoro::Task<void> task = write(std::move(*key), entry);
        runDetached(db::withRollback<T>(std::move(task), std::move(moveBack), std::move(entry)));
    }

    db::Database& database() const { return *this->ref().read(databaseProvider); }
};

} // namespace quenzit
