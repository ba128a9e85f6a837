/*
 * Registers the holders read by the proxies page, the profile page and the run controls, each with
 * the conversion its values need on the way to QML. States go out as maps, lists and text. Family
 * keys come in as QVariants and pass through parsers that answer with an empty optional when the
 * shape is wrong, so a malformed key never becomes a lookup for some other item. The converters
 * keep no state of their own.
 */
#include "providers/proxy_screen_holders.h"

#include "providers/apply_input_holders.h"
#include "providers/profile_state_holders.h"
#include "providers/proxy_state_holders.h"
#include "providers/run_state_holders.h"
#include "providers/screen_holders.h"

#include <QVariantList>
#include <QVariantMap>

namespace quenzit {

namespace {

QVariant textVariant(const std::string& text)
{
    return QString::fromStdString(text);
}

QVariant groupsToVariant(const std::vector<Group>& groups)
{
    QVariantList list;
    for (const Group& group : groups)
        list.append(jsonToVariant(toJson(group)));
    return list;
}

QVariant namesToVariant(const std::vector<std::string>& names)
{
    QVariantList list;
    for (const std::string& name : names)
        list.append(textVariant(name));
    return list;
}

// A QML number cannot hold every 64-bit id: ids go as decimal text.
QVariant profileToVariant(const Profile& profile)
{
    // The JSON form fills the map first, then insert overwrites its id with text. A QML number is
    // a double, exact for all whole numbers only up to 2^53: 9007199254740993 would arrive as
    // 9007199254740992.
    QVariantMap map = jsonToVariant(toJson(profile)).toMap();
    map.insert(QStringLiteral("id"), QString::number(profile.id));
    if (profile.scriptId)
        map.insert(QStringLiteral("scriptId"), QString::number(*profile.scriptId));
    return map;
}

QVariant idOrNull(const std::optional<std::int64_t>& id)
{
    // An empty QVariant stands for no id, which keeps it apart from the text of any real one, 0
    // included.
    return id ? QVariant(QString::number(*id)) : QVariant();
}

std::optional<std::string> textKey(const QVariant& key)
{
    // The type is checked because toString() converts too freely: the number 42 would pass as the
    // name "42", and a missing key as an empty name.
    if (key.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return key.toString().toStdString();
}

std::optional<std::optional<std::int64_t>> proxyScreenOptionalIdKey(const QVariant& key)
{
    // The outer optional tells whether the key is usable, the inner one holds the id. A null key
    // is usable and means no profile, so it returns a filled outer with an empty inner; a plain
    // nullopt would refuse it.
    if (!key.isValid() || key.isNull())
        return std::optional<std::int64_t>();
    if (const auto id = idKeyFromVariant(key))
        return std::optional<std::int64_t>(*id);
    return std::nullopt;
}

// {proxyName, testUrl}: the test URL may be absent or null.
std::optional<DelayKey> delayKey(const QVariant& key)
{
    // A key that is no map converts to an empty one, so its name is missing and the check below
    // refuses it.
    const QVariantMap map = key.toMap();
    const QVariant name = map.value(QStringLiteral("proxyName"));
    if (name.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QVariant url = map.value(QStringLiteral("testUrl"));
    std::optional<std::string> testUrl;
    // A URL of another type counts as absent and does not refuse the key; the delay is then looked
    // up under the fallback URL.
    if (url.metaType().id() == QMetaType::QString)
        testUrl = url.toString().toStdString();
    return DelayKey {name.toString().toStdString(), testUrl};
}

// {name, type}: a member of a group as the list shows it.
std::optional<Proxy> proxyKey(const QVariant& key)
{
    const QVariantMap map = key.toMap();
    const QVariant name = map.value(QStringLiteral("name"));
    const QVariant type = map.value(QStringLiteral("type"));
    if (name.metaType().id() != QMetaType::QString || type.metaType().id() != QMetaType::QString)
        return std::nullopt;
    // The third field stays empty, so two cards with the same name and type give equal keys.
    return Proxy {name.toString().toStdString(), type.toString().toStdString(), std::nullopt};
}

} // namespace

// Opens each holder under its own name. Holders without a converter here hold plain numbers or
// flags; the others name the map keys that screens read, so renaming a key breaks the QML that
// uses it.
void registerProxyScreenHolders(HolderRegistry& registry)
{
    // The proxies page.
    registry.add(currentGroupsStateProvider, [](const GroupsState& state) {
        return QVariantMap {{QStringLiteral("value"), groupsToVariant(state.value)}};
    });
    registry.add(proxiesColumnsProvider);
    registry.add(proxiesListStateProvider, [](const ProxiesListState& state) {
        // The unfold set goes out as a list of names, whose order says nothing about the order of
        // the groups.
        return QVariantMap {{QStringLiteral("groups"), groupsToVariant(state.groups)},
            {QStringLiteral("currentUnfoldSet"),
                namesToVariant({state.currentUnfoldSet.begin(), state.currentUnfoldSet.end()})},
            {QStringLiteral("proxyCardType"), nameOf(state.proxyCardType)},
            {QStringLiteral("columns"), state.columns}};
    });
    registry.add(proxiesTabStateProvider, [](const ProxiesTabState& state) {
        return QVariantMap {{QStringLiteral("groups"), groupsToVariant(state.groups)},
            {QStringLiteral("currentGroupName"), textOrNull(state.currentGroupName)},
            {QStringLiteral("proxyCardType"), nameOf(state.proxyCardType)},
            {QStringLiteral("columns"), state.columns}};
    });
    registry.add(proxiesTabControllerStateProvider,
        [](const VM2<std::vector<std::string>, std::optional<std::string>>& pair) {
            // Here a is the list of group names and b the current group's name, as
            // proxiesTabControllerStateProvider fills them.
            return QVariantMap {
                {QStringLiteral("a"), namesToVariant(pair.a)}, {QStringLiteral("b"), textOrNull(pair.b)}};
        });
    registry.addFamily(filterGroupsStateProvider, textKey, [](const GroupsState& state) {
        return QVariantMap {{QStringLiteral("value"), groupsToVariant(state.value)}};
    });
    registry.addFamily(proxyNameProvider, textKey, textOrNull);
    registry.addFamily(selectedProxyNameProvider, textKey, textOrNull);
    registry.addFamily(
        realTestUrlProvider,
        [](const QVariant& key) -> std::optional<std::optional<std::string>> {
            // Null is a good key here: it asks for the URL used when a proxy has none of its own.
            // Only a value that is neither null nor text is refused.
            if (!key.isValid() || key.isNull())
                return std::optional<std::string>();
            if (const auto text = textKey(key))
                return std::optional<std::string>(*text);
            return std::nullopt;
        },
        textVariant);
    registry.addFamily(delayProvider, delayKey, [](const std::optional<std::int64_t>& delay) {
        // The cast names Qt's own 64-bit type, as std::int64_t is long on some platforms and would
        // be another metatype. No measurement goes out as an empty QVariant, distinct from a delay
        // of 0.
        return delay ? QVariant::fromValue(static_cast<qint64>(*delay)) : QVariant();
    });
    registry.addFamily(proxyDescProvider, proxyKey, textVariant);

    // Profiles.
    registry.add(profilesStateProvider, [](const ProfilesState& state) {
        QVariantList profiles;
        for (const Profile& profile : state.profiles)
            profiles.append(profileToVariant(profile));
        return QVariantMap {{QStringLiteral("profiles"), profiles},
            {QStringLiteral("currentProfileId"), idOrNull(state.currentProfileId)},
            {QStringLiteral("columns"), state.columns}};
    });
    // The optional key lets a screen bind with null while no profile is current.
    registry.addFamily(
        overwriteTypeProvider, proxyScreenOptionalIdKey, [](OverwriteType type) { return nameOf(type); });

    // Running: screens read the run's phase through what it means to them, as the C++ readers do.
    registry.add(isStartProvider);
    registry.add(isConnectedProvider);
    registry.add(suspendProvider);
}

} // namespace quenzit
