/*
 * Checks what is typed into the profile forms and turns it into changes of a profile record. The
 * field checks give a message key for invalid text; editsFromForm runs those that apply to the
 * shown fields and gathers the values, which applyEdits then lays over a stored record. The list
 * order and the export name are worked out separately, from their arguments alone.
 */
#include "core/profiles/profile_form_rules.h"

#include "common/editor/editor_rules.h"
#include "common/text/integer_text.h"
#include "common/text/text_utils.h"
#include "l10n/current_app_localizations.h"

#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace quenzit {

namespace {

constexpr std::int64_t kProfileMicrosPerMinute = 60'000'000;

} // namespace

QString addProfileUrlMessage(const QString& text)
{
    const auto key = urlFieldError(text);
    if (!key)
        return {};
    const QString name = QString::fromStdString(*key);
    // A key without a catalogue text is shown as the key itself.
    return currentAppLocalizations().format(name, QString()).value_or(name).trimmed();
}

std::optional<std::string> profileNameMessage(std::string_view text)
{
    if (text.empty())
        return "profileNameNullValidationDesc";
    return std::nullopt;
}

std::optional<std::string> profileUrlMessage(std::string_view text)
{
    if (text.empty())
        return "profileUrlNullValidationDesc";
    if (!isUrl(text))
        return "profileUrlInvalidValidationDesc";
    return std::nullopt;
}

std::optional<std::string> profileIntervalMessage(std::string_view text)
{
    if (text.empty())
        return "profileAutoUpdateIntervalNullValidationDesc";
    const auto minutes = parseIntegerText(text);
    if (!minutes || !intervalFromMinutes(*minutes))
        return "profileAutoUpdateIntervalInvalidValidationDesc";
    return std::nullopt;
}

std::string intervalMinutesText(std::chrono::microseconds duration)
{
    // Integer division drops the seconds: 90,000,000 microseconds give "1", which converts back to
    // 60,000,000.
    return std::to_string(duration.count() / kProfileMicrosPerMinute);
}

std::optional<std::chrono::microseconds> intervalFromMinutes(std::int64_t minutes)
{
    std::int64_t micros = 0;
    // The largest accepted value is 153,722,867,280 minutes; one more overflows the signed 64-bit
    // product, and the built-in reports that instead of wrapping.
    if (__builtin_mul_overflow(minutes, kProfileMicrosPerMinute, &micros))
        return std::nullopt;
    return std::chrono::microseconds {micros};
}

std::optional<ProfileEdits> editsFromForm(const Profile& opened, const std::string& label,
    const std::string& url, bool autoUpdate, const std::string& intervalText)
{
    const bool hasUrl = !opened.url.empty();
    if (profileNameMessage(label))
        return std::nullopt;
    if (hasUrl && profileUrlMessage(url))
        return std::nullopt;
    // A profile opened without a URL has no interval field either, even with autoUpdate set, so
    // bad interval text cannot block its saving.
    const bool intervalShown = hasUrl && autoUpdate;
    if (intervalShown && profileIntervalMessage(intervalText))
        return std::nullopt;

    ProfileEdits edits;
    edits.label = label;
    edits.url = hasUrl ? url : std::string();
    edits.autoUpdate = autoUpdate;
    // Parsed even when the field is hidden: with auto update off, "30" still sets 1,800,000,000
    // microseconds, while "abc" leaves the duration unset. A shown field has passed its check by
    // now, so it sets one.
    if (const auto minutes = parseIntegerText(intervalText)) {
        if (const auto duration = intervalFromMinutes(*minutes))
            edits.autoUpdateDuration = *duration;
    }
    return edits;
}

Profile applyEdits(Profile stored, const ProfileEdits& edits)
{
    stored.label = edits.label;
    stored.url = edits.url;
    stored.autoUpdate = edits.autoUpdate;
    if (edits.autoUpdateDuration)
        stored.autoUpdateDuration = *edits.autoUpdateDuration;
    return stored;
}

std::vector<Profile> reorderedByIds(
    const std::vector<Profile>& storedNow, const std::vector<std::int64_t>& order)
{
    // The pointers refer into storedNow, which must stay unchanged until the copies are made
    // below.
    std::unordered_map<std::int64_t, const Profile*> byId;
    for (const Profile& profile : storedNow)
        byId.emplace(profile.id, &profile);
    std::vector<const Profile*> sheetOrder;
    std::unordered_set<std::int64_t> inSheet;
    for (std::int64_t id : order) {
        const auto found = byId.find(id);
        // Unknown and repeated ids are dropped, so sheetOrder and inSheet stay equal in size. The
        // unchecked next++ below depends on that and on the stored ids being unique.
        if (found != byId.end() && inSheet.insert(id).second)
            sheetOrder.push_back(found->second);
    }
    std::vector<Profile> result;
    result.reserve(storedNow.size());
    std::size_t next = 0;
    for (const Profile& profile : storedNow) {
        // With 1, 2, 3, 4 stored and the order 3, 1, 9, sheetOrder is 3, 1. The places of 1 and 3
        // are filled from it and the others stay, giving 3, 2, 1, 4.
        if (inSheet.contains(profile.id))
            result.push_back(*sheetOrder[next++]);
        else
            result.push_back(profile);
    }
    return result;
}

QString exportFileName(const Profile& profile)
{
    QString name = QString::fromStdString(realLabel(profile));
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    // "." and ".." name folders, not files.
    if (!name.isEmpty() && name.count(u'.') == name.size())
        name.fill(u'_');
    return name;
}

} // namespace quenzit
