/*
 * Answers whether the names in a profile's custom override still exist.
 * `customOverwriteDateProvider` joins the parsed configuration with the custom groups into one
 * `CustomOverwriteDate` per profile, and the five check families each put one question to it
 * through `checkOf`. Their keys pair the profile id with the value to check, so the hashes and
 * texts for name lists and groups are here to let those serve as family keys.
 */
#include "providers/custom_overwrite_holders.h"

#include <QHashFunctions>

#include <functional>

namespace quenzit {

namespace {

// Mixes the running seed into each step, so the order of the values counts: {a, b} and {b, a}
// normally hash apart.
std::size_t combine(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t hashNames(const std::vector<std::string>& names, std::size_t seed)
{
    for (const std::string& name : names) {
        seed = combine(seed, std::hash<std::string> {}(name));
    }
    return seed;
}

// The parts of the configuration the record is made of; other changes of it compute nothing.
ClashConfig namedParts(const AsyncValue<ClashConfig>& value)
{
    // Stays empty when no configuration is carried; one kept from before a reload or a failure
    // still gives its parts.
    ClashConfig parts;
    if (const ClashConfig* config = value.valueOrNull()) {
        parts.proxies = config->proxies;
        parts.proxyProviders = config->proxyProviders;
        parts.subRules = config->subRules;
    }
    return parts;
}

// Makes the family function for one check: `key.first` picks the profile's date and `key.second`
// is what gets checked. The argument is copied into the selector, which runs again whenever the
// date changes and so must not lean on the `key` reference.
template <class K, class Check> auto checkOf(Check check)
{
    return [check](Ref& ref, const K& key) {
        return ref.watch(select(customOverwriteDateProvider(key.first),
            [check, argument = key.second](
                const CustomOverwriteDate& date) { return check(date, argument); }));
    };
}

} // namespace

std::size_t qHash(const NameList& list, std::size_t seed)
{
    return hashNames(list.names, seed);
}

QString toString(const NameList& list)
{
    QStringList names;
    for (const std::string& name : list.names) {
        names.append(QString::fromStdString(name));
    }
    return u'[' + names.join(QStringLiteral(", ")) + u']';
}

// Hashes four fields only. Groups that differ elsewhere share a hash and are told apart by
// equality, while equal groups hash alike, as a key needs.
std::size_t qHash(const ProxyGroup& group, std::size_t seed)
{
    seed = combine(seed, std::hash<std::int64_t> {}(group.id));
    seed = combine(seed, std::hash<std::string> {}(group.name));
    // An absent list hashes like an empty one, and an empty list leaves the seed as it is; proxies
    // {a} without providers therefore collide with providers {a} without proxies, which equality
    // again settles.
    seed = hashNames(group.proxies.value_or(std::vector<std::string> {}), seed);
    return hashNames(group.use.value_or(std::vector<std::string> {}), seed);
}

QString toString(const ProxyGroup& group)
{
    return QString::fromStdString(toJson(group).dump());
}

const ProviderFamily<CustomOverwriteDate, std::int64_t> customOverwriteDateProvider {
    "customOverwriteDateProvider", Lifetime::autoDispose, [](Ref& ref, const std::int64_t& profileId) {
        ClashConfig parts = ref.watch(select(clashConfigProvider(profileId), namedParts));
        // The selector yields a handle on the shared list; a vector of its own is made here
        // because `build` takes the groups over.
        std::vector<ProxyGroup> groups = ref.watch(select(proxyGroupsProvider(profileId),
            [](const AsyncValue<SharedList<ProxyGroup>>& value) { return carriedList(value); }));
        return CustomOverwriteDate::build(parts, std::move(groups));
    }};

const ProviderFamily<bool, NameCheckKey> customOverwriteTargetIsValidProvider {
    "customOverwriteTargetIsValidProvider", Lifetime::autoDispose,
    checkOf<NameCheckKey>([](const CustomOverwriteDate& date, const std::optional<std::string>& target) {
        // The test for a value must come first, since `*target` may not be read from an empty
        // optional.
        return target && date.isValidRuleTarget(*target);
    })};

const ProviderFamily<bool, NameCheckKey> customOverwriteProxyProviderIsValidProvider {
    "customOverwriteProxyProviderIsValidProvider", Lifetime::autoDispose,
    checkOf<NameCheckKey>([](const CustomOverwriteDate& date, const std::optional<std::string>& name) {
        return name && date.isValidProxyProvider(*name);
    })};

const ProviderFamily<bool, NameListCheckKey> customOverwriteUseIsValidProvider {
    "customOverwriteUseIsValidProvider", Lifetime::autoDispose,
    checkOf<NameListCheckKey>([](const CustomOverwriteDate& date, const NameList& list) {
        return date.areValidProxyProviders(list.names);
    })};

const ProviderFamily<bool, NameListCheckKey> customOverwriteProxiesIsValidProvider {
    "customOverwriteProxiesIsValidProvider", Lifetime::autoDispose,
    checkOf<NameListCheckKey>([](const CustomOverwriteDate& date, const NameList& list) {
        return date.areValidMembers(list.names);
    })};

const ProviderFamily<bool, GroupCheckKey> customOverwriteGroupIsValidProvider {
    "customOverwriteGroupIsValidProvider", Lifetime::autoDispose,
    checkOf<GroupCheckKey>(
        [](const CustomOverwriteDate& date, const ProxyGroup& group) { return date.isValidGroup(group); })};

} // namespace quenzit
