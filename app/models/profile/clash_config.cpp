/*
 * Converts between JSON and the app's picture of a profile's configuration. fromJson hands proxy
 * groups, rules and proxies to their own parsers, together with the element's path, and keeps only
 * the key names of the provider and sub-rule sections. toJson writes those sections as arrays of
 * names and the rules as records, so its output has another shape than the input of fromJson.
 */
#include "models/profile/clash_config.h"

namespace quenzit {

namespace {

std::vector<std::string> sectionNames(const JsonReader& reader, std::string_view key)
{
    const auto section = reader.object(key);
    // An absent section gives no names. The test has to come before the loop, which dereferences
    // the result of find without a check of its own.
    if (!section)
        return {};
    std::vector<std::string> names;
    for (const auto& [name, value] : reader.find(key)->items())
        names.push_back(name);
    return names;
}

} // namespace

ClashConfig ClashConfig::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    ClashConfig config;
    config.proxyGroups
        = reader.list<ProxyGroup>("proxy-groups", [](const Json& element, const std::string& elementPath) {
              return ProxyGroup::fromJson(element, elementPath);
          });
    config.rules = reader.list<Rule>("rules", [](const Json& element, const std::string& elementPath) {
        return Rule::parse(readJsonText(element, elementPath));
    });
    config.proxies = reader.list<Proxy>("proxies", [](const Json& element, const std::string& elementPath) {
        return Proxy::fromJson(element, elementPath);
    });
    config.proxyProviders = sectionNames(reader, "proxy-providers");
    config.ruleProviders = sectionNames(reader, "rule-providers");
    config.subRules = sectionNames(reader, "sub-rules");
    config.proxyTypeMap = reader.textMap("proxyTypeMap", {});
    return config;
}

Json toJson(const ClashConfig& config)
{
    const auto listJson = [](const auto& records) {
        // Starting from an explicit array makes an empty list come out as [] instead of null.
        Json list = Json::array();
        for (const auto& record : records)
            list.push_back(toJson(record));
        return list;
    };
    Json json = Json::object();
    json["proxy-groups"] = listJson(config.proxyGroups);
    json["rules"] = listJson(config.rules);
    json["proxies"] = listJson(config.proxies);
    json["proxy-providers"] = config.proxyProviders;
    json["rule-providers"] = config.ruleProviders;
    json["sub-rules"] = config.subRules;
    json["proxyTypeMap"] = textMapJson(config.proxyTypeMap);
    return json;
}

} // namespace quenzit
