#pragma once

#include "models/profile/profile.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// The URL dialog of the add chooser: "cannot be empty" or "must be a url" in the current language,
// empty for valid text. The text is checked as typed: blanks around a URL make it invalid.
QString addProfileUrlMessage(const QString& text);

// The messages under the edit form's fields, as catalogue keys; none for valid text.
std::optional<std::string> profileNameMessage(std::string_view text);
std::optional<std::string> profileUrlMessage(std::string_view text);
// Also refuses a number of minutes whose microseconds do not fit 64 bits.
std::optional<std::string> profileIntervalMessage(std::string_view text);

// The stored interval in whole minutes, remainder dropped, as decimal text.
std::string intervalMinutesText(std::chrono::microseconds duration);
// Minutes as microseconds; none when the product leaves 64 bits.
std::optional<std::chrono::microseconds> intervalFromMinutes(std::int64_t minutes);

// What the edit form changes in a profile; nothing else of the record is the form's.
struct ProfileEdits {
    std::string label;
    std::string url;
    bool autoUpdate = true;
    // None: the interval is left as stored (a hidden field whose text is no whole number).
    std::optional<std::chrono::microseconds> autoUpdateDuration;

    bool operator==(const ProfileEdits&) const = default;
};

// The form's fields as edits of the profile it was opened with. The interval text counts only
// while it parses; a hidden field (auto update off) whose text is not a whole number keeps the
// stored interval. None when a shown field is invalid.
std::optional<ProfileEdits> editsFromForm(const Profile& opened, const std::string& label,
    const std::string& url, bool autoUpdate, const std::string& intervalText);

// The stored profile with the edits applied: everything the form does not show (subscription
// information, update date, selections, order, ...) is kept as it is stored now.
Profile applyEdits(Profile stored, const ProfileEdits& edits);

// The profiles as stored now, put in the order of the ids the sheet shows. Profiles deleted since
// the sheet opened are left out; ones added meanwhile keep their stored positions, and the sheet's
// profiles fill the other positions in the sheet's order.
std::vector<Profile> reorderedByIds(
    const std::vector<Profile>& storedNow, const std::vector<std::int64_t>& order);

// The name the export proposes: the display label as it is, no extension added, with path
// separators and control characters turned into "_" so the name stays inside the chosen folder.
QString exportFileName(const Profile& profile);

} // namespace quenzit
