/*
 * Collects the names a custom override may refer to and checks the user's picks against them.
 * build fills the record once from the configuration picture and the custom groups; the validity
 * methods then only look names up in it. Group checks combine the target check for members with
 * the provider check.
 */
#include "models/profile/custom_overwrite_date.h"

#include <algorithm>
#include <utility>

namespace quenzit {

namespace {

std::set<std::string> asSet(const std::vector<std::string>& names)
{
    return {names.begin(), names.end()};
}

} // namespace

// Only the order of ruleTargets is ignored: {DIRECT, REJECT, A} equals {DIRECT, A, REJECT}, while
// proxies and groups in another order make the records differ.
bool operator==(const CustomOverwriteDate& a, const CustomOverwriteDate& b)
{
    return a.proxies == b.proxies && a.proxyGroups == b.proxyGroups && a.proxyProviders == b.proxyProviders
        && asSet(a.ruleTargets) == asSet(b.ruleTargets) && a.subRules == b.subRules;
}

CustomOverwriteDate CustomOverwriteDate::build(
    const std::optional<ClashConfig>& picture, std::vector<ProxyGroup> customGroups)
{
    CustomOverwriteDate data;
    if (picture) {
        data.proxies = picture->proxies;
        data.proxyProviders = asSet(picture->proxyProviders);
        data.subRules = asSet(picture->subRules);
    }
    // The parameter is empty of use after this move, so the loop over groups below reads
    // data.proxyGroups.
    data.proxyGroups = std::move(customGroups);

    // The set rejects repeats while the vector keeps the order: a proxy "A" followed by a group
    // "A" gives DIRECT, REJECT, A.
    std::set<std::string> seen;
    const auto addTarget = [&](const std::string& name) {
        if (seen.insert(name).second)
            data.ruleTargets.push_back(name);
    };
    addTarget("DIRECT");
    addTarget("REJECT");
    for (const Proxy& proxy : data.proxies)
        addTarget(proxy.name);
    for (const ProxyGroup& group : data.proxyGroups)
        addTarget(group.name);
    return data;
}

// The match is exact, including case, so "direct" is not accepted for DIRECT.
bool CustomOverwriteDate::isValidRuleTarget(std::string_view name) const
{
    return std::find(ruleTargets.begin(), ruleTargets.end(), name) != ruleTargets.end();
}

bool CustomOverwriteDate::isValidProxyProvider(std::string_view name) const
{
    // The set is keyed by std::string with the default ordering, so the view has to be copied into
    // a string for the lookup.
    return proxyProviders.contains(std::string(name));
}

bool CustomOverwriteDate::areValidProxyProviders(const std::vector<std::string>& names) const
{
    return std::all_of(
        names.begin(), names.end(), [this](const std::string& name) { return isValidProxyProvider(name); });
}

bool CustomOverwriteDate::areValidMembers(const std::vector<std::string>& names) const
{
    return std::all_of(
        names.begin(), names.end(), [this](const std::string& name) { return isValidRuleTarget(name); });
}

bool CustomOverwriteDate::isValidGroup(const ProxyGroup& group) const
{
    return areValidMembers(group.proxies.value_or(std::vector<std::string>()))
        && areValidProxyProviders(group.use.value_or(std::vector<std::string>()));
}

} // namespace quenzit
