#include "models/config/migration_data.h"

namespace quenzit {

namespace {

// Objects compare without regard to member order, at any depth.
bool sameJson(const std::optional<Json>& a, const std::optional<Json>& b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    const auto unordered = [](const Json& value) { return nlohmann::json::parse(value.dump()); };
    return unordered(*a) == unordered(*b);
}

} // namespace

bool operator==(const MigrationData& a, const MigrationData& b)
{
    return sameJson(a.configMap, b.configMap) && a.rules == b.rules && a.scripts == b.scripts
        && a.profiles == b.profiles && a.links == b.links && a.proxyGroups == b.proxyGroups;
}

} // namespace quenzit
