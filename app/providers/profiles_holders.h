#pragma once

// The profiles and the override scripts, mirrored from the database. Changes show at once and
// are written in the background; a refused write brings back the list of before.

#include "models/profile/profile.h"
#include "models/profile/script.h"
#include "providers/database_lists.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// The stored profiles, by position (unordered ones last).
extern const StreamProvider<std::vector<Profile>> profilesStreamProvider;

// The profile list for the whole run: the last stored list, or empty before the first one.
class Profiles : public Notifier<Shared<std::vector<Profile>>> {
public:
    Shared<std::vector<Profile>> build() override;
    // Told only when the list differs element by element.
    bool updateShouldNotify(const Shared<std::vector<Profile>>& previous,
        const Shared<std::vector<Profile>>& next) const override;

    // Replaces the profile with the same id in place, or puts a new one first; its label is made
    // unique among the others.
    void put(const Profile& profile);
    void del(std::int64_t id);
    // Replaces a present profile by what `update` makes of it; an unknown id changes nothing.
    void updateProfile(std::int64_t id, const std::function<Profile(const Profile&)>& update);
    // Takes the list as the new sequence; stores the positions that changed.
    void reorder(std::vector<Profile> profiles);
    // Takes the list as the whole table, numbered 0 to n-1.
    void setAndReorder(std::vector<Profile> profiles);

private:
    void change(std::vector<Profile> next, std::function<QCoro::Task<void>()> write);
    void show(Shared<std::vector<Profile>> list);
    db::Database& database() const { return *ref().read(databaseProvider); }

    // The list last stored, which a build keeps while a write is out (the stored list's answer
    // may not hold that write yet).
    std::optional<Shared<std::vector<Profile>>> m_shown;
    std::shared_ptr<WritesInFlight> m_writes = std::make_shared<WritesInFlight>();
};
extern const NotifierProvider<Profiles> profilesProvider;

class Scripts : public AsyncListNotifier<Script> {
public:
    AsyncSource<List> build() override;

    // Replaces the script with the same id in place, or appends a new one.
    void put(const Script& script);
    // An unknown id changes nothing.
    void del(std::int64_t id);
    // Whether a script of the current list bears exactly this label.
    bool isExits(const std::string& label) const;
};
extern const NotifierProvider<Scripts> scriptsProvider;

// The script with this id once the scripts are loaded; none for no id or an unknown one.
extern const AsyncProviderFamily<std::optional<Script>, std::optional<std::int64_t>> scriptProvider;

// The start-up read: awaits the stored profiles and hands them to setAndReorder, whose write
// (renumbering them 0 to n-1) is not awaited. A failed read raises its error: going on without
// the profiles would hide the fault and let the app's own writes and clean-ups work over data
// that is only unreadable, not gone.
QCoro::Task<void> loadStartupProfiles(ProviderContainer& container);

} // namespace quenzit
