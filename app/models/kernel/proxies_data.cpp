/*
 * Normalises the proxies report into a map of entries and a list of names. The list comes from the
 * report's own order if it has one, else from the GLOBAL group, else from the map's keys.
 */
#include "models/kernel/proxies_data.h"

namespace quenzit {
namespace {

std::vector<std::string> names(const Json& list)
{
    std::vector<std::string> out;
    out.reserve(list.size());
    // Elements that are not strings are kept as their JSON text, so 7 becomes "7".
    for (const auto& item : list)
        out.push_back(item.is_string() ? item.get<std::string>() : item.dump());
    return out;
}

} // namespace

// JSON object keys are always text here, so the report needs no key conversion of its own.
ProxiesData ProxiesData::fromRaw(const Json& raw)
{
    ProxiesData data;
    if (!raw.is_object())
        return data;
    auto proxies = raw.find("proxies");
    // Without a nested "proxies" object, the report itself is taken as the map.
    data.proxies = proxies != raw.end() && proxies->is_object() ? *proxies : raw;

    if (auto all = raw.find("all"); all != raw.end() && all->is_array()) {
        data.all = names(*all);
    } else if (auto global = data.proxies.find("GLOBAL");
               global != data.proxies.end() && global->is_object()) {
        // GLOBAL leads its own members: members A and B give GLOBAL, A, B.
        data.all.push_back("GLOBAL");
        if (auto members = global->find("all"); members != global->end() && members->is_array())
            for (auto& name : names(*members))
                data.all.push_back(std::move(name));
    } else {
        for (const auto& [name, value] : data.proxies.items())
            data.all.push_back(name);
    }
    return data;
}

} // namespace quenzit
