/*
 * Keeps the profile and script lists in memory over their database tables. A change builds the
 * next list from the current one and passes it on together with the write that stores it, so
 * screens need not wait for the database. Profiles also watches the stored list, but goes on
 * showing its own while writes are out. At start-up the table is read once directly and handed to
 * the holder as the full list.
 */
#include "providers/profiles_holders.h"

#include "common/collections/collection_utils.h"
#include "common/time/timer_source.h"
#include "database/profiles_dao.h"

#include <algorithm>

namespace quenzit {

const StreamProvider<std::vector<Profile>> profilesStreamProvider {
    "profilesStreamProvider", Lifetime::autoDispose, [](Ref& ref) -> AsyncSource<std::vector<Profile>> {
        return queryStream(ref.read(databaseProvider)->profilesDao().query());
    }};

const NotifierProvider<Profiles> profilesProvider {"profilesProvider", Lifetime::keepAlive};

Shared<std::vector<Profile>> Profiles::build()
{
    Shared<std::vector<Profile>> stored(carriedList(ref().watch(profilesStreamProvider)));
    // The callback may run after this notifier has gone, so it holds it weakly and also checks
    // that it is still mounted.
    std::weak_ptr<BasicNotifier<State>> weak = weak_from_this();
    // The first build has no shown list to keep, so it never asks about writes. Later, a yes means
    // the stored list is set aside: the build returns the list on show, and the callback is what
    // can show the stored one afterwards.
    const bool held = m_shown && m_writes->held([weak, stored] {
        auto self = weak.lock();
        if (self && self->mounted()) {
            static_cast<Profiles*>(self.get())->show(stored);
        }
    });
    if (held) {
        return *m_shown;
    }
    m_shown = stored;
    return stored;
}

bool Profiles::updateShouldNotify(
    const Shared<std::vector<Profile>>& previous, const Shared<std::vector<Profile>>& next) const
{
    // get() gives the vector itself, not a pointer, so this compares contents: a fresh but equal
    // list from the database tells nobody.
    return previous.get() != next.get();
}

// Both copies have to change together. A rebuild during a write returns m_shown, and an outdated
// one would take the change off the screen again.
void Profiles::show(Shared<std::vector<Profile>> list)
{
    m_shown = list;
    setState(std::move(list));
}

// Every edit of the profiles ends here. The list of before goes along with the next one so that a
// refused write can bring it back, and store holds the notifier weakly because a write may end
// after it.
void Profiles::change(std::vector<Profile> next, std::function<QCoro::Task<void>()> write)
{
    std::weak_ptr<BasicNotifier<State>> weak = weak_from_this();
    auto store = [weak](std::vector<Profile> list) {
        auto self = weak.lock();
        if (self && self->mounted()) {
            static_cast<Profiles*>(self.get())->show(Shared<std::vector<Profile>>(std::move(list)));
        }
    };
    writeOptimistically<std::vector<Profile>>(
        store, state().get(), std::move(next), std::move(write), m_writes);
}

void Profiles::put(const Profile& profile)
{
    // This refers into the held list, so it must not be used after change() has replaced the
    // state.
    const std::vector<Profile>& snapshot = state().get();
    // The label is settled first, so that the list shown and the row written carry the same one.
    Profile named = optimizeLabel(snapshot, profile);
    std::vector<Profile> next
        = copyAndPut(snapshot, named, [id = named.id](const Profile& each) { return each.id == id; });
    // The write owns its copy of the profile and takes the database pointer, not this, so it does
    // not depend on the notifier still being there.
    change(std::move(next), [db = &database(), named] { return db->profilesDao().put(named); });
}

void Profiles::del(std::int64_t id)
{
    std::vector<Profile> next;
    std::copy_if(state()->begin(), state()->end(), std::back_inserter(next),
        [id](const Profile& each) { return each.id != id; });
    // An unknown id gets this far too: the list comes out equal, so nobody is told, but the delete
    // is still handed on.
    change(std::move(next), [db = &database(), id] { return discardResult(db->profilesDao().remove(id)); });
}

void Profiles::updateProfile(std::int64_t id, const std::function<Profile(const Profile&)>& update)
{
    const std::vector<Profile>& list = state().get();
    const auto found
        = std::find_if(list.begin(), list.end(), [id](const Profile& each) { return each.id == id; });
    if (found == list.end()) {
        return;
    }
    // The result is stored under whatever id it bears, so update must leave the id as it is.
    Profile updated = update(*found);
    std::vector<Profile> next = list;
    // found points into the held list and not into the copy, so it is turned into an index.
    next[static_cast<std::size_t>(found - list.begin())] = updated;
    change(std::move(next), [db = &database(), updated] { return db->profilesDao().put(updated); });
}

void Profiles::reorder(std::vector<Profile> profiles)
{
    // Only rows whose number differs from their new place are written. With A, B, C numbered 0, 1,
    // 2 and the new sequence A, C, B, A is skipped, C gets 1 and B gets 2.
    std::vector<Profile> moved;
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i].order != static_cast<std::int64_t>(i)) {
            Profile row = profiles[i];
            row.order = static_cast<std::int64_t>(i);
            moved.push_back(std::move(row));
        }
    }
    change(std::move(profiles), [db = &database(), moved] { return db->profilesDao().putAll(moved); });
}

void Profiles::setAndReorder(std::vector<Profile> profiles)
{
    change(profiles, [db = &database(), profiles] { return db->profilesDao().setAll(profiles); });
}

const NotifierProvider<Scripts> scriptsProvider {"scriptsProvider", Lifetime::autoDispose};

AsyncSource<Scripts::List> Scripts::build()
{
    return listStream(database().scriptsDao().query());
}

void Scripts::put(const Script& script)
{
    std::vector<Script> next = currentList();
    const auto found
        = std::find_if(next.begin(), next.end(), [&](const Script& each) { return each.id == script.id; });
    if (found != next.end()) {
        *found = script;
    } else {
        next.push_back(script);
    }
    change(std::move(next), [db = &database(), script] { return db->scriptsDao().put(script); });
}

void Scripts::del(std::int64_t id)
{
    std::vector<Script> next = currentList();
    const auto found
        = std::find_if(next.begin(), next.end(), [id](const Script& each) { return each.id == id; });
    if (found == next.end()) {
        return;
    }
    next.erase(found);
    change(std::move(next), [db = &database(), id] { return discardResult(db->scriptsDao().remove(id)); });
}

bool Scripts::isExits(const std::string& label) const
{
    const auto list = currentList();
    return std::any_of(list.begin(), list.end(), [&](const Script& each) { return each.label == label; });
}

const AsyncProviderFamily<std::optional<Script>, std::optional<std::int64_t>> scriptProvider {
    "scriptProvider", Lifetime::autoDispose,
    [](Ref& ref, const std::optional<std::int64_t>& id) -> AsyncSource<std::optional<Script>> {
        const AsyncValue<Scripts::List> scripts = ref.watch(scriptsProvider);
        // Asked before the lookup, so that a list still on its way leaves the script loading
        // instead of answering that there is none.
        if (scripts.isLoading()) {
            return AsyncSource<std::optional<Script>>::pending();
        }
        const Script* found = getScript(scripts.value(), id); // raises the scripts' error
        return found ? std::optional<Script>(*found) : std::nullopt;
    }};

// The container is held by reference across the co_await, so the caller must keep it alive until
// the task has ended.
QCoro::Task<void> loadStartupProfiles(ProviderContainer& container)
{
    db::Database* database = container.read(databaseProvider);
    // Read from the table and not through profilesProvider, whose list is empty until the stream
    // first answers: storing that one as the whole table would lose the profiles.
    std::vector<Profile> stored = co_await database->profilesDao().query().get();
    container.notifier(profilesProvider)->setAndReorder(std::move(stored));
}

} // namespace quenzit
