/*
 * Registers the profile, script, rule, proxy group and overwrite holders with a HolderRegistry,
 * each with a function that turns its value into a QVariant for the screens. Families also get a
 * key reader, which turns the QVariant key into the typed key or returns an empty optional when it
 * does not fit. Records travel through JSON, where ids become text, and loading values are wrapped
 * in a map with their status.
 */
#include "providers/profile_data_exposure.h"

#include "providers/custom_overwrite_holders.h"
#include "providers/profiles_holders.h"
#include "providers/rules_holders.h"
#include "providers/screen_holders.h"
#include "state/holder_registry.h"

#include <QVariantList>
#include <QVariantMap>

#include <exception>

namespace quenzit {

namespace {

// Matches "id" itself and longer keys ending in a capital "Id": "profileId" counts, while "paid"
// and a bare "Id" do not.
bool isIdKey(const std::string& key)
{
    return key == "id" || (key.size() > 2 && key.ends_with("Id"));
}

// Ids as decimal text: a QML number cannot hold every 64-bit id.
void idsAsText(Json& json)
{
    if (json.is_object()) {
        for (auto& [key, value] : json.items()) {
            // Only an integer is rewritten, so {"id": 7} becomes {"id": "7"}. A null or an id that
            // is already text goes to the recursive call, which leaves plain values alone.
            if (isIdKey(key) && value.is_number_integer()) {
                value = std::to_string(value.get<std::int64_t>());
            } else {
                idsAsText(value);
            }
        }
    } else if (json.is_array()) {
        for (Json& element : json) {
            idsAsText(element);
        }
    }
}

// The ids have to be text before jsonToVariant runs, because afterwards they would already be
// numbers in the variant. T needs a toJson overload.
template <class T> QVariant recordVariant(const T& record)
{
    Json json = toJson(record);
    idsAsText(json);
    return jsonToVariant(json);
}

// Keeps the order of the records; an empty vector gives an empty list, not a null.
template <class T> QVariant listVariant(const std::vector<T>& records)
{
    QVariantList list;
    for (const T& record : records) {
        list.append(recordVariant(record));
    }
    return list;
}

// Bare ids have no key that idsAsText could recognise, so they are turned into text here.
QVariant idsVariant(const std::vector<std::int64_t>& ids)
{
    QVariantList list;
    for (std::int64_t id : ids) {
        list.append(QString::number(id));
    }
    return list;
}

QVariant namesVariant(const auto& names)
{
    QVariantList list;
    for (const std::string& name : names) {
        list.append(QString::fromStdString(name));
    }
    return list;
}

// An exception_ptr cannot be read directly, so it is thrown again and caught on the spot. The
// pointer must not be null; asyncVariant tests it before calling.
QString errorText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// A loading value as screens read it: the value it carries (kept while it loads again and after
// a failure), whether it loads, and the failure's text.
template <class T, class Convert> auto asyncVariant(Convert convert)
{
    return [convert](const AsyncValue<T>& value) {
        QVariantMap map;
        map.insert(QStringLiteral("loading"), value.isLoading());
        // A null here can mean that nothing has loaded yet or, for a single script, that the
        // loaded value is itself absent.
        map.insert(QStringLiteral("value"), value.valueOrNull() ? convert(*value.valueOrNull()) : QVariant());
        map.insert(QStringLiteral("error"), value.error() ? QVariant(errorText(value.error())) : QVariant());
        return map;
    };
}

// Proxies and groups go out as whole records, the other three entries as names only.
QVariant overwriteDateVariant(const CustomOverwriteDate& date)
{
    QVariantMap map;
    map.insert(QStringLiteral("proxies"), listVariant(date.proxies));
    map.insert(QStringLiteral("proxyGroups"), listVariant(date.proxyGroups));
    map.insert(QStringLiteral("proxyProviders"), namesVariant(date.proxyProviders));
    map.insert(QStringLiteral("ruleTargets"), namesVariant(date.ruleTargets));
    map.insert(QStringLiteral("subRules"), namesVariant(date.subRules));
    return map;
}

// The outer optional tells whether the key was readable, the inner one is the key. Null gives a
// filled outer with an empty inner, a readable id fills both, and anything else leaves the outer
// empty. Returning plain nullopt for null would refuse the key instead.
std::optional<std::optional<std::int64_t>> optionalIdKey(const QVariant& key)
{
    if (key.isNull()) {
        return std::optional<std::int64_t>();
    }
    if (auto id = idKeyFromVariant(key)) {
        return std::optional<std::int64_t>(*id);
    }
    return std::nullopt;
}

// Tests the stored type rather than converting, so a number or a bool is refused even though
// QVariant could turn it into text.
std::optional<std::string> textOf(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QString
        ? std::optional<std::string>(value.toString().toStdString())
        : std::nullopt;
}

// Null, which is also what a missing map entry yields, counts as an empty list. A single element
// that is not text refuses the whole list, so a check never runs on part of the names.
std::optional<std::vector<std::string>> textsOf(const QVariant& value)
{
    if (value.isNull()) {
        return std::vector<std::string> {};
    }
    if (!value.canConvert<QVariantList>()) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (const QVariant& each : value.toList()) {
        auto text = textOf(each);
        if (!text) {
            return std::nullopt;
        }
        texts.push_back(std::move(*text));
    }
    return texts;
}

// [profile id, checked value]; the check's own reader turns the value into its argument.
template <class A, class Read> auto checkKey(Read readArgument)
{
    return [readArgument](const QVariant& key) -> std::optional<std::pair<std::int64_t, A>> {
        // A key that is no list converts to an empty one and fails the size test.
        const QVariantList parts = key.toList();
        if (parts.size() != 2) {
            return std::nullopt;
        }
        const auto profileId = idKeyFromVariant(parts[0]);
        std::optional<A> argument = readArgument(parts[1]);
        // For the name checks A is itself an optional, so this tests only the outer level: a null
        // name is a valid argument, an unreadable one is not.
        if (!profileId || !argument) {
            return std::nullopt;
        }
        return std::pair<std::int64_t, A>(*profileId, std::move(*argument));
    };
}

std::optional<std::optional<std::string>> optionalName(const QVariant& value)
{
    if (value.isNull()) {
        return std::optional<std::string>();
    }
    auto text = textOf(value);
    // The outer type is spelled out to keep the two levels apart: unreadable text gives an empty
    // outer optional, not an absent name.
    return text ? std::optional<std::optional<std::string>>(std::move(text)) : std::nullopt;
}

std::optional<NameList> nameList(const QVariant& value)
{
    auto names = textsOf(value);
    return names ? std::optional<NameList>(NameList {std::move(*names)}) : std::nullopt;
}

// What the group check reads of a group: its members and providers (and its name, which it may
// list among its members).
std::optional<ProxyGroup> checkedGroup(const QVariant& value)
{
    // A value that is no map converts to an empty map and so yields a group without name or
    // members. Only a malformed "proxies" or "use" list refuses the key.
    const QVariantMap map = value.toMap();
    ProxyGroup group;
    group.name = map.value(QStringLiteral("name")).toString().toStdString();
    const auto proxies = textsOf(map.value(QStringLiteral("proxies")));
    const auto use = textsOf(map.value(QStringLiteral("use")));
    if (!proxies || !use) {
        return std::nullopt;
    }
    group.proxies = *proxies;
    group.use = *use;
    return group;
}

// A count stays a 64-bit number in the variant, unlike the ids, which go out as text.
QVariant countVariant(const std::int64_t& count)
{
    return QVariant::fromValue(count);
}

} // namespace

void registerProfileDataHolders(HolderRegistry& registry)
{
    const auto profileId = [](const QVariant& key) { return idKeyFromVariant(key); };

    registry.add(profilesProvider,
        [](const Shared<std::vector<Profile>>& profiles) { return listVariant(profiles.get()); });
    registry.add(scriptsProvider, asyncVariant<SharedList<Script>>(listVariant<Script>));
    // This family is keyed by an optional id, so null is a legal key here; the profile families
    // below use the plain id reader.
    registry.addFamily(scriptProvider, optionalIdKey,
        asyncVariant<std::optional<Script>>([](const std::optional<Script>& script) {
            return script ? recordVariant(*script) : QVariant();
        }));

    registry.add(globalRulesProvider, asyncVariant<SharedList<Rule>>(listVariant<Rule>));
    registry.addFamily(
        profileAddedRulesProvider, profileId, asyncVariant<SharedList<Rule>>(listVariant<Rule>));
    registry.addFamily(
        profileCustomRulesProvider, profileId, asyncVariant<SharedList<Rule>>(listVariant<Rule>));
    registry.addFamily(
        profileDisabledRuleIdsProvider, profileId, asyncVariant<SharedList<std::int64_t>>(idsVariant));
    registry.addFamily(customRulesCountProvider, profileId, asyncVariant<std::int64_t>(countVariant));

    registry.addFamily(
        proxyGroupsProvider, profileId, asyncVariant<SharedList<ProxyGroup>>(listVariant<ProxyGroup>));
    registry.addFamily(proxyGroupsCountProvider, profileId, asyncVariant<std::int64_t>(countVariant));
    registry.addFamily(clashConfigProvider, profileId, asyncVariant<ClashConfig>(recordVariant<ClashConfig>));

    // This holder and the checks after it are registered without asyncVariant: screens get the
    // value itself, with no loading or error entries around it.
    registry.addFamily(customOverwriteDateProvider, profileId, overwriteDateVariant);
    const auto asBool = [](bool valid) { return QVariant(valid); };
    registry.addFamily(
        customOverwriteTargetIsValidProvider, checkKey<std::optional<std::string>>(optionalName), asBool);
    registry.addFamily(customOverwriteProxyProviderIsValidProvider,
        checkKey<std::optional<std::string>>(optionalName), asBool);
    registry.addFamily(customOverwriteUseIsValidProvider, checkKey<NameList>(nameList), asBool);
    registry.addFamily(customOverwriteProxiesIsValidProvider, checkKey<NameList>(nameList), asBool);
    // The key carries the group's contents, not just its name, so a group can be checked as the
    // screen currently has it.
    registry.addFamily(customOverwriteGroupIsValidProvider, checkKey<ProxyGroup>(checkedGroup), asBool);
}

} // namespace quenzit
