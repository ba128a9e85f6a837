#include "models/profile/profile.h"

#include "common/ids/snowflake.h"
#include "common/text/text_utils.h"
#include "common/utils.h"
#include "models/record/record_json.h"

#include <algorithm>

namespace quenzit {

namespace {

// 86400 seconds are 24 hours; the assignment to the profile's field converts them to 86400000000
// microseconds without loss.
constexpr std::chrono::seconds defaultAutoUpdateDuration {86400};

} // namespace

Profile Profile::normal(std::string label, std::string url)
{
    Profile profile;
    // The id is drawn here, so two calls with the same label and URL still describe separate
    // profiles. The last update date stays absent.
    profile.id = snowflake().id();
    profile.label = std::move(label);
    profile.url = std::move(url);
    profile.autoUpdateDuration = defaultAutoUpdateDuration;
    return profile;
}

Profile Profile::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    Profile profile;
    profile.id = readJsonInteger(requiredJsonValue(reader, "id"), reader.keyPath("id"));
    profile.label = reader.text("label", {});
    profile.currentGroupName = reader.optionalText("currentGroupName");
    profile.url = reader.text("url", {});
    profile.lastUpdateDate = optionalJsonDateTime(reader, "lastUpdateDate");
    // The bare number is taken as microseconds, the unit toJson writes with count(): 3600000000 is
    // one hour.
    profile.autoUpdateDuration = std::chrono::microseconds(readJsonInteger(
        requiredJsonValue(reader, "autoUpdateDuration"), reader.keyPath("autoUpdateDuration")));
    if (const Json* info = reader.find("subscriptionInfo"))
        profile.subscriptionInfo = SubscriptionInfo::fromJson(*info, reader.keyPath("subscriptionInfo"));
    profile.autoUpdate = optionalJsonBool(reader, "autoUpdate").value_or(true);
    profile.selectedMap = reader.textMap("selectedMap", {});
    const auto unfolded = reader.textList("unfoldSet", {});
    // The set drops repeated names and sorts the rest, so toJson may write the list in another
    // order than it was read.
    profile.unfoldSet = {unfolded.begin(), unfolded.end()};
    profile.overwriteType = reader.enumByName<OverwriteType>("overwriteType", OverwriteType::standard);
    profile.scriptId = reader.optionalInteger("scriptId");
    profile.order = reader.optionalInteger("order");
    return profile;
}

Json toJson(const Profile& profile)
{
    Json json = Json::object();
    json["id"] = profile.id;
    json["label"] = profile.label;
    json["currentGroupName"] = optionalJson(profile.currentGroupName);
    json["url"] = profile.url;
    json["lastUpdateDate"] = optionalDateTimeJson(profile.lastUpdateDate);
    json["autoUpdateDuration"] = static_cast<std::int64_t>(profile.autoUpdateDuration.count());
    json["subscriptionInfo"] = profile.subscriptionInfo ? toJson(*profile.subscriptionInfo) : Json(nullptr);
    json["autoUpdate"] = profile.autoUpdate;
    json["selectedMap"] = textMapJson(profile.selectedMap);
    json["unfoldSet"] = std::vector<std::string>(profile.unfoldSet.begin(), profile.unfoldSet.end());
    json["overwriteType"] = enumNameJson(profile.overwriteType);
    json["scriptId"] = optionalJson(profile.scriptId);
    json["order"] = optionalJson(profile.order);
    return json;
}

std::string updatingKey(const Profile& profile)
{
    return "profile_" + std::to_string(profile.id);
}

// For id 7, a label of spaces gives "7", so there is text to show even without a label.
std::string realLabel(const Profile& profile)
{
    return takeFirstValid(profile.label, {std::to_string(profile.id)});
}

// If another profile is called "A" and a third "A(1)", a profile labelled "A" tries "A", then
// "A(1)", and returns with "A(2)". The argument stays unchanged; the result is a copy.
Profile optimizeLabel(const std::vector<Profile>& profiles, const Profile& profile)
{
    const auto takenByAnother = [&](const std::string& label) {
        // The profile's own entry is skipped by id; otherwise saving it again under its present
        // label would rename it.
        return std::any_of(profiles.begin(), profiles.end(),
            [&](const Profile& other) { return other.id != profile.id && other.label == label; });
    };
    // Each pass gives a label unlike the one before, so the loop ends at the first free one.
    std::string label = profile.label;
    while (true) {
        Profile candidate = profile;
        candidate.label = label;
        const std::string effective = realLabel(candidate);
        // The test uses the effective label, but a free candidate keeps the label as typed. A
        // blank label therefore stays blank unless another profile is labelled with this id; then
        // 7 becomes "7(1)".
        if (!takenByAnother(effective))
            return candidate;
        label = utils().getOverwriteLabel(effective);
    }
}

const Profile* getProfile(const std::vector<Profile>& profiles, std::int64_t id)
{
    const auto found
        = std::find_if(profiles.begin(), profiles.end(), [id](const Profile& p) { return p.id == id; });
    // The pointer refers into the caller's vector, so it is valid only until that vector is
    // destroyed or its elements move.
    return found == profiles.end() ? nullptr : &*found;
}

} // namespace quenzit
