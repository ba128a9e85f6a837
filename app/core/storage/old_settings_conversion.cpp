/*
 * Turns settings of the oldest layout into the current one by editing the JSON in place and
 * collecting database records beside it. A Converter renames sections, then converts scripts,
 * global rules and profiles, and resolves the current profile last. These steps share one table
 * from old text ids to new numbers, so a reference resolves only if its target was met earlier. A
 * script or profile entry without a text id is skipped, while a malformed rule fails the whole
 * conversion.
 */
#include "core/storage/old_settings_conversion.h"

#include "common/files/app_path.h"
#include "common/files/file_utils.h"
#include "models/profile/profile.h"
#include "models/profile/rule.h"
#include "models/profile/script.h"

#include <QDateTime>

#include <filesystem>
#include <map>
#include <string>

namespace quenzit {

namespace {

// The member, or nullptr when it is absent or null.
Json* presentValue(Json& object, std::string_view key)
{
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

const Json* presentValue(const Json& object, std::string_view key)
{
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// The member as an object that may be changed in place; a present non-object fails.
Json* presentObject(Json& object, std::string_view key, std::string_view path)
{
    Json* value = presentValue(object, key);
    if (value)
        requireJsonObject(*value, path);
    return value;
}

// The member as a list; absent or null is the empty list, any other non-list fails.
const Json& listOrEmpty(const Json& object, std::string_view key, std::string_view path)
{
    static const Json kEmpty = Json::array();
    const Json* value = presentValue(object, key);
    if (!value)
        return kEmpty;
    requireJsonList(*value, path);
    return *value;
}

// Returns a copy, so a value can be written back under a new key of the same object; an absent
// member is written as null.
Json valueOrNull(const Json& object, std::string_view key)
{
    const Json* value = presentValue(object, key);
    return value ? *value : Json(nullptr);
}

// An old id names a file only when it cannot point outside its directory.
bool isPlainFileName(const std::string& id)
{
    // The colon is refused along with both slashes because on Windows it can introduce a drive, as
    // in "C:x".
    return !id.empty() && id != "." && id != ".." && id.find_first_of("/\\:") == std::string::npos;
}

AppPath pathsUnder(const QString& home)
{
    AppPath::Folders folders;
    folders.home = home;
    return AppPath(std::move(folders), [] { return std::string(); });
}

ProfileRuleLink makeLink(
    std::optional<std::int64_t> profileId, std::int64_t ruleId, std::optional<RuleScene> scene)
{
    ProfileRuleLink link;
    link.profileId = profileId;
    link.ruleId = ruleId;
    link.scene = scene;
    return link;
}

// Good for one run, which moves the collected data out. It keeps `newId` and `clock` by reference,
// so both must outlive it.
class Converter {
public:
    Converter(const ConversionHomes& homes, const std::function<std::int64_t()>& newId, const Clock& clock)
        : source_(pathsUnder(homes.source))
        , target_(pathsUnder(homes.target))
        , newId_(newId)
        , clock_(clock)
    { }

    // The order matters: overwrites inside profiles refer to scripts and global rules by old id,
    // and the current profile can be looked up only once the profiles have numbers. A current id
    // never met becomes null.
    MigrationData run(Json map)
    {
        requireJsonObject(map, "");
        renameSections(map);
        convertScripts(map);
        convertGlobalRules(map);
        convertProfiles(map);
        map["currentProfileId"] = mappedOrNull(valueOrNull(map, "currentProfileId"));
        data_.configMap = std::move(map);
        return std::move(data_);
    }

private:
    // A new id is drawn only for a text not met before. With a source giving 7, 8 and so on, the
    // ids "a", "b", "a" become 7, 8, 7.
    std::int64_t mapId(const std::string& oldId)
    {
        const auto [entry, isNew] = ids_.try_emplace(oldId, 0);
        if (isNew)
            entry->second = newId_();
        return entry->second;
    }

    // The new id of an old id already seen; null for anything else.
    Json mappedOrNull(const Json& oldId) const
    {
        // Unlike mapId this never adds an entry, so a dangling reference turns into null instead
        // of a number that no record has.
        if (!oldId.is_string())
            return nullptr;
        const auto found = ids_.find(oldId.get<std::string>());
        return found == ids_.end() ? Json(nullptr) : Json(found->second);
    }

    // Copies values to their new keys and leaves the old ones in place. The first block must
    // precede the second: a top-level accessControl, with isAccessControl folded in as its enable
    // flag, replaces the one inside vpnProps, and that result becomes accessControlProps.
    static void renameSections(Json& map)
    {
        if (Json* accessControl = presentObject(map, "accessControl", "accessControl")) {
            (*accessControl)["enable"] = valueOrNull(map, "isAccessControl");
            if (Json* vpn = presentObject(map, "vpnProps", "vpnProps"))
                (*vpn)["accessControl"] = *accessControl;
        }
        if (Json* vpn = presentObject(map, "vpnProps", "vpnProps"))
            (*vpn)["accessControlProps"] = valueOrNull(*vpn, "accessControl");

        map["davProps"] = valueOrNull(map, "dav");

        // The application section reads tolerantly, so a malformed old one just starts afresh.
        Json appSetting = valueOrNull(map, "appSetting");
        if (!appSetting.is_object())
            appSetting = Json::object();
        appSetting["restoreStrategy"] = valueOrNull(appSetting, "recoveryStrategy");
        map["appSettingProps"] = std::move(appSetting);

        map["proxiesStyleProps"] = valueOrNull(map, "proxiesStyle");
    }

    // The top-level list wins; the one in scriptProps is used only when the first is absent, null
    // or empty. `scripts` may point into `map`, so the old list is replaced only after the loop
    // has finished reading it.
    void convertScripts(Json& map)
    {
        const Json* scripts = &listOrEmpty(map, "scripts", "scripts");
        if (scripts->empty()) {
            if (const Json* props = presentObject(map, "scriptProps", "scriptProps"))
                scripts = &listOrEmpty(*props, "scripts", "scriptProps.scripts");
        }
        Json converted = Json::array();
        for (const Json& entry : *scripts) {
            if (!entry.is_object())
                continue;
            const Json* id = presentValue(entry, "id");
            const Json* content = presentValue(entry, "content");
            const Json* label = presentValue(entry, "label");
            // Checked before mapId, so a skipped entry takes no id and writes no file. Empty texts
            // pass.
            if (!id || !id->is_string() || !content || !content->is_string() || !label || !label->is_string())
                continue;
            const std::int64_t scriptId = mapId(id->get<std::string>());
            safeWriteAsString(fsPath(target_.getScriptPath(scriptId)), content->get<std::string>());
            Script script {
                .id = scriptId,
                .label = label->get<std::string>(),
                .lastUpdateTime = QDateTime::fromMSecsSinceEpoch(clock_.epochMilliseconds()),
            };
            converted.push_back(toJson(script));
            data_.scripts.push_back(std::move(script));
        }
        map["scripts"] = std::move(converted);
    }

    // A rule entry of the old form: a text "id" and the kernel rule text under "value".
    Rule readOldRule(Json& entry, const std::string& path)
    {
        requireJsonObject(entry, path);
        const Json* id = presentValue(entry, "id");
        const std::int64_t ruleId = mapId(readJsonText(id ? *id : Json(nullptr), path + ".id"));
        const Json* value = presentValue(entry, "value");
        const std::string text = value ? readJsonText(*value, path + ".value") : std::string();
        entry["id"] = ruleId;
        return Rule::parse(text, ruleId);
    }

    // Each rule yields a link without profile or scene, which marks it global, an entry in the
    // settings' own list and a database record. The path passed down, such as rules[2].id for the
    // third entry, locates an error.
    void convertGlobalRules(Json& map)
    {
        Json rules = presentValue(map, "rules") ? map["rules"] : Json::array();
        requireJsonList(rules, "rules");
        Json converted = Json::array();
        for (std::size_t i = 0; i < rules.size(); ++i) {
            Rule rule = readOldRule(rules[i], "rules[" + std::to_string(i) + "]");
            data_.links.push_back(makeLink(std::nullopt, rule.id, std::nullopt));
            converted.push_back(toJson(rule));
            data_.rules.push_back(std::move(rule));
        }
        map["rules"] = std::move(converted);
    }

    // Turns a profile's nested overwrite into links, rule records and flat keys on the profile.
    // Added rules get their ids before the disabled list is read, so that list may name them as
    // well as global rules or those of earlier profiles.
    void convertOverwrite(
        Json& profile, const Json& overwrite, std::int64_t profileId, const std::string& path)
    {
        if (const Json* standard = presentValue(overwrite, "standardOverwrite")) {
            requireJsonObject(*standard, path + ".standardOverwrite");
            Json added = listOrEmpty(*standard, "addedRules", path + ".standardOverwrite.addedRules");
            for (std::size_t i = 0; i < added.size(); ++i) {
                Rule rule = readOldRule(
                    added[i], path + ".standardOverwrite.addedRules[" + std::to_string(i) + "]");
                data_.links.push_back(makeLink(profileId, rule.id, RuleScene::added));
                data_.rules.push_back(std::move(rule));
            }
            // Only ids already met become links; an unknown one named nothing this conversion keeps.
            if (const Json* disabled = presentValue(*standard, "disabledRuleIds")) {
                requireJsonList(*disabled, path + ".standardOverwrite.disabledRuleIds");
                for (const Json& oldId : *disabled) {
                    const Json ruleId = mappedOrNull(oldId);
                    if (!ruleId.is_null()) {
                        data_.links.push_back(
                            makeLink(profileId, ruleId.get<std::int64_t>(), RuleScene::disabled));
                    }
                }
            }
        }
        if (const Json* script = presentValue(overwrite, "scriptOverwrite")) {
            requireJsonObject(*script, path + ".scriptOverwrite");
            // Null when the script was skipped or never listed, so the profile keeps no reference
            // to a script without a record.
            profile["scriptId"] = mappedOrNull(valueOrNull(*script, "scriptId"));
        }
        profile["overwriteType"] = valueOrNull(overwrite, "type");
    }

    // Changes the entries in place. One that is no object or has no text id produces no record and
    // stays in the settings as it was.
    void convertProfiles(Json& map)
    {
        Json* profiles = presentValue(map, "profiles");
        if (!profiles)
            return;
        requireJsonList(*profiles, "profiles");
        for (std::size_t i = 0; i < profiles->size(); ++i) {
            Json& entry = (*profiles)[i];
            const std::string path = "profiles[" + std::to_string(i) + "]";
            if (!entry.is_object())
                continue;
            const Json* id = presentValue(entry, "id");
            if (!id || !id->is_string())
                continue;
            // Copied out because `id` points at the value about to be overwritten, and the file
            // name still needs the old text.
            const std::string oldId = id->get<std::string>();
            const std::int64_t profileId = mapId(oldId);
            entry["id"] = profileId;
            if (const Json* overwrite = presentValue(entry, "overwrite");
                overwrite && overwrite->is_object()) {
                // A copy keeps the source steady while convertOverwrite adds keys to the entry
                // that contains it.
                const Json copy = *overwrite;
                convertOverwrite(entry, copy, profileId, path + ".overwrite");
            }
            // An id such as "../x" only loses the file copy; the profile itself is still
            // converted.
            if (isPlainFileName(oldId)) {
                const auto oldFile = fsPath(source_.getProfilePath(QString::fromStdString(oldId)));
                // A profile without a file keeps having none; nothing is created for it.
                if (std::filesystem::exists(oldFile))
                    safeCopy(oldFile, fsPath(target_.getProfilePath(profileId)));
            }
            // Read last, when the entry already holds the numeric id and the keys convertOverwrite
            // set.
            data_.profiles.push_back(Profile::fromJson(entry, path));
        }
    }

    AppPath source_;
    AppPath target_;
    const std::function<std::int64_t()>& newId_;
    const Clock& clock_;
    std::map<std::string, std::int64_t, std::less<>> ids_;
    MigrationData data_;
};

} // namespace

MigrationData convertOldSettings(
    Json map, const ConversionHomes& homes, const std::function<std::int64_t()>& newId, const Clock& clock)
{
    return Converter(homes, newId, clock).run(std::move(map));
}

} // namespace quenzit
