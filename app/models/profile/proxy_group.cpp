/*
 * Converts a proxy group between JSON and ProxyGroup. fromJson and toJson spell out the same keys
 * by hand, so a key renamed in one and not in the other loses that option between writing and
 * reading. Only the name and the type must be present; a missing type raises an error that names
 * its key under the caller's path.
 */
#include "models/profile/proxy_group.h"

#include "common/ids/snowflake.h"
#include "models/record/record_json.h"

namespace quenzit {

ProxyGroup ProxyGroup::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    ProxyGroup group;
    group.profileId = reader.optionalInteger("profileId");
    // Stays optional so that buildId can tell an absent id, which gets a new one, from a given
    // one.
    const auto id = reader.optionalInteger("id");
    group.name = reader.requiredText("name");
    // Selector is the fallback argument of the read below; without this check a group lacking a
    // type could pass as a selector.
    if (!reader.has("type"))
        throw JsonReadError(reader.keyPath("type"), "missing");
    group.type = reader.enumByText<GroupType>("type", GroupType::Selector);
    // From here on absence is kept apart from a value: a missing "lazy" stays nullopt, while false
    // is an explicit setting.
    group.proxies = optionalJsonTextList(reader, "proxies");
    group.use = optionalJsonTextList(reader, "use");
    group.interval = reader.optionalInteger("interval");
    group.lazy = optionalJsonBool(reader, "lazy");
    group.disableUDP = optionalJsonBool(reader, "disable-udp");
    group.url = reader.optionalText("url");
    group.timeout = reader.optionalInteger("timeout");
    group.maxFailedTimes = reader.optionalInteger("max-failed-times");
    group.filter = reader.optionalText("filter");
    group.excludeFilter = reader.optionalText("exclude-filter");
    group.excludeType = reader.optionalText("exclude-type");
    group.expectedStatus = reader.optionalText("expected-status");
    group.includeAll = optionalJsonBool(reader, "include-all");
    group.includeAllProxies = optionalJsonBool(reader, "include-all-proxies");
    group.includeAllProviders = optionalJsonBool(reader, "include-all-providers");
    group.hidden = optionalJsonBool(reader, "hidden");
    group.icon = reader.optionalText("icon");
    group.order = reader.optionalText("order");
    // Only a group that reads whole takes an id.
    group.id = snowflake().buildId(id);
    return group;
}

Json toJson(const ProxyGroup& group)
{
    Json json = Json::object();
    json["profileId"] = optionalJson(group.profileId);
    json["id"] = group.id;
    json["name"] = group.name;
    // Must be the text form, as fromJson reads the type back with enumByText and not by enum name.
    json["type"] = enumTextJson(group.type);
    json["proxies"] = optionalJson(group.proxies);
    json["use"] = optionalJson(group.use);
    json["interval"] = optionalJson(group.interval);
    json["lazy"] = optionalJson(group.lazy);
    json["disable-udp"] = optionalJson(group.disableUDP);
    json["url"] = optionalJson(group.url);
    json["timeout"] = optionalJson(group.timeout);
    json["max-failed-times"] = optionalJson(group.maxFailedTimes);
    json["filter"] = optionalJson(group.filter);
    json["exclude-filter"] = optionalJson(group.excludeFilter);
    json["exclude-type"] = optionalJson(group.excludeType);
    json["expected-status"] = optionalJson(group.expectedStatus);
    json["include-all"] = optionalJson(group.includeAll);
    json["include-all-proxies"] = optionalJson(group.includeAllProxies);
    json["include-all-providers"] = optionalJson(group.includeAllProviders);
    json["hidden"] = optionalJson(group.hidden);
    json["icon"] = optionalJson(group.icon);
    json["order"] = optionalJson(group.order);
    return json;
}

} // namespace quenzit
