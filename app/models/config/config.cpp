/*
 * Turns the stored settings object into a Config and back, handing each section to its own reader
 * and writer. Sections first pass through sectionObject, which separates missing ones, left at
 * their defaults, from those of the wrong kind, which fail the read. The credential store is
 * needed on reading only, for the WebDAV section. settingsHoldDavPassword inspects the raw JSON
 * instead, because a loaded Config no longer shows where its password came from.
 */
#include "models/config/config.h"

namespace quenzit {

namespace {

// The member as a section object, or nullptr when it is absent or null; anything else that is
// not an object fails the read.
const Json* sectionObject(const JsonReader& reader, std::string_view key)
{
    const Json* value = reader.find(key);
    // The key path goes into the check so that the error names the section at fault.
    if (value)
        requireJsonObject(*value, reader.keyPath(key));
    return value;
}

} // namespace

Config Config::fromJson(const Json& json, const CredentialStore& credentials)
{
    const JsonReader reader(json);
    // A named constant lets both arms of the conditional for the theme section be const Json
    // lvalues, so the stored section is passed on by reference instead of being copied.
    static const Json kNull;
    Config config;
    config.currentProfileId = reader.optionalInteger("currentProfileId");
    config.overrideDns = reader.boolean("overrideDns", false);
    config.hotKeyActions = reader.list<HotKeyAction>("hotKeyActions",
        [](const Json& value, const std::string& at) { return HotKeyAction::fromJson(value, at); });
    // Tolerance begins inside the object: an appSettingProps holding a faulty member falls back to
    // defaults, but one that is itself a list or a number still fails the whole read.
    if (const Json* app = sectionObject(reader, "appSettingProps")) {
        config.appSettingProps = AppSettingProps::safeFromJson(*app);
    }
    // Without this section davProps stays empty and the credential store is not consulted. With
    // it, a missing "uri" or "user" fails the whole read, as this section has no tolerant reader.
    if (const Json* dav = sectionObject(reader, "davProps")) {
        config.davProps = DAVProps::fromJson(*dav, credentials, reader.keyPath("davProps"));
    }
    if (const Json* network = sectionObject(reader, "networkProps")) {
        config.networkProps = NetworkProps::fromJson(*network, reader.keyPath("networkProps"));
    }
    if (const Json* vpn = sectionObject(reader, "vpnProps")) {
        config.vpnProps = VpnProps::fromJson(*vpn, reader.keyPath("vpnProps"));
    }
    // Absent or null also goes through the tolerant reader, which gives the default section.
    const Json* theme = sectionObject(reader, "themeProps");
    config.themeProps = ThemeProps::safeFromJson(theme ? *theme : kNull);
    if (const Json* style = sectionObject(reader, "proxiesStyleProps")) {
        config.proxiesStyleProps = ProxiesStyleProps::fromJson(*style, reader.keyPath("proxiesStyleProps"));
    }
    if (const Json* window = sectionObject(reader, "windowProps")) {
        config.windowProps = WindowProps::fromJson(*window, reader.keyPath("windowProps"));
    }
    if (const Json* patch = sectionObject(reader, "patchClashConfig")) {
        config.patchClashConfig = PatchClashConfig::fromJson(*patch, reader.keyPath("patchClashConfig"));
    }
    config.scripts = reader.list<Script>(
        "scripts", [](const Json& value, const std::string& at) { return Script::fromJson(value, at); });
    config.rules = reader.list<Rule>(
        "rules", [](const Json& value, const std::string& at) { return Rule::fromJson(value, at); });
    config.excludeSSIDs = reader.textList("excludeSSIDs", {});
    config.ipv6Migrated = reader.boolean("ipv6Migrated", false);
    return config;
}

Config Config::realFromJson(const Json& json, const CredentialStore& credentials)
{
    // Only null gets the default record; an empty object goes on to fromJson, where its missing
    // keys are filled in one by one.
    if (json.is_null())
        return Config {};
    return fromJson(json, credentials);
}

Json toJson(const Config& config)
{
    Json json = Json::object();
    json["currentProfileId"] = optionalJson(config.currentProfileId);
    json["overrideDns"] = config.overrideDns;
    Json hotKeys = Json::array();
    for (const HotKeyAction& hotKey : config.hotKeyActions)
        hotKeys.push_back(toJson(hotKey));
    json["hotKeyActions"] = std::move(hotKeys);
    json["appSettingProps"] = toJson(config.appSettingProps);
    // An absent section is written as an explicit null, which sectionObject treats like a missing
    // key on the next read.
    json["davProps"] = config.davProps ? toJson(*config.davProps) : Json(nullptr);
    json["networkProps"] = toJson(config.networkProps);
    json["vpnProps"] = toJson(config.vpnProps);
    json["themeProps"] = toJson(config.themeProps);
    json["proxiesStyleProps"] = toJson(config.proxiesStyleProps);
    json["windowProps"] = toJson(config.windowProps);
    json["patchClashConfig"] = toJson(config.patchClashConfig);
    Json scripts = Json::array();
    for (const Script& script : config.scripts)
        scripts.push_back(toJson(script));
    json["scripts"] = std::move(scripts);
    Json rules = Json::array();
    for (const Rule& rule : config.rules)
        rules.push_back(toJson(rule));
    json["rules"] = std::move(rules);
    json["excludeSSIDs"] = config.excludeSSIDs;
    json["ipv6Migrated"] = config.ipv6Migrated;
    return json;
}

bool settingsHoldDavPassword(const Json& settings)
{
    if (!settings.is_object())
        return false;
    const auto dav = settings.find("davProps");
    // The presence of the key is enough: {"davProps": {"password": ""}} gives true, though the
    // password is empty.
    return dav != settings.end() && dav->is_object() && dav->contains("password");
}

} // namespace quenzit
