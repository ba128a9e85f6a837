/*
 * Gives QML readable forms of the state holders and registers them, with a converter where the
 * value needs one. Records with a toJson go through viaJson and jsonToVariant, while the
 * navigation, dashboard and colour records are put into maps by hand. The three addWritable calls
 * also pass a conversion back from QML. The map keys are the names screens read, so renaming one
 * here breaks the screens that use it.
 */
#include "providers/screen_holders.h"

#include "models/config/app_setting_props.h"
#include "models/config/theme_props.h"
#include "providers/busy_holders.h"
#include "providers/derived_holders.h"
#include "providers/kernel_state_holders.h"
#include "providers/layout_holders.h"
#include "providers/network_detection.h"
#include "providers/network_holders.h"
#include "providers/platform_holders.h"
#include "providers/proxy_screen_holders.h"
#include "providers/selection_holders.h"
#include "providers/settings_holders.h"
#include "providers/traffic_holders.h"
#include "state/holder_registry.h"

#include <QVariantList>
#include <QVariantMap>

#include <stdexcept>

namespace quenzit {

namespace {

template <TabledEnum E> QVariant namesOf(const std::vector<E>& values)
{
    QVariantList list;
    for (E value : values) {
        list.append(nameOf(value));
    }
    return list;
}

QVariant itemToVariant(const NavigationItem& item)
{
    QVariantMap map;
    map.insert(QStringLiteral("icon"), QString::fromStdString(item.icon));
    map.insert(QStringLiteral("label"), nameOf(item.label));
    map.insert(QStringLiteral("description"), textOrNull(item.description));
    // Without a builder the map has no "page" key at all, unlike description and path, whose keys
    // stay and hold null. With one, the builder runs again at each conversion.
    if (item.builder) {
        const PageView page = item.builder();
        map.insert(QStringLiteral("page"),
            QVariantMap {{QStringLiteral("key"), QString::fromStdString(page.key)},
                {QStringLiteral("source"), QString::fromStdString(page.source)}});
    }
    map.insert(QStringLiteral("keep"), item.keep);
    map.insert(QStringLiteral("path"), textOrNull(item.path));
    map.insert(QStringLiteral("modes"), namesOf(item.modes));
    return map;
}

QVariant itemsToVariant(const std::vector<NavigationItem>& items)
{
    QVariantList list;
    for (const NavigationItem& item : items) {
        list.append(itemToVariant(item));
    }
    return list;
}

// Throws on text that names no value of E, so a screen's bad write cannot turn into some default
// value. The exception goes on to whoever calls the converter.
template <TabledEnum E> E enumFromVariant(const QVariant& value)
{
    if (auto parsed = enumKeyFromVariant<E>(value)) {
        return *parsed;
    }
    throw std::invalid_argument("not a value name of " + std::string(enumTypeName<E>()));
}

double numberFromVariant(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) {
        throw std::invalid_argument("not a number");
    }
    return number;
}

// Makes the converter for one record type: toJson is picked by T, and its JSON field names become
// the map's keys. T has to be written out at the call, since nothing there lets it be deduced.
template <class T> auto viaJson()
{
    return [](const T& value) { return jsonToVariant(toJson(value)); };
}

} // namespace

QVariant textOrNull(const std::optional<std::string>& text)
{
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

// Calls itself for each element, so nesting is kept. {"a": [1, null]} becomes a map whose "a" is a
// two-entry list, the second entry an empty variant: nulls keep their place and their key.
QVariant jsonToVariant(const Json& json)
{
    switch (json.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return {};
    case Json::value_t::boolean:
        return json.get<bool>();
    case Json::value_t::number_integer:
        return QVariant::fromValue(json.get<qint64>());
    // Kept apart from signed numbers because values above 9223372036854775807 do not fit in
    // qint64.
    case Json::value_t::number_unsigned:
        return QVariant::fromValue(json.get<quint64>());
    case Json::value_t::number_float:
        return json.get<double>();
    case Json::value_t::string:
        return QString::fromStdString(json.get<std::string>());
    case Json::value_t::array: {
        QVariantList list;
        for (const Json& element : json) {
            list.append(jsonToVariant(element));
        }
        return list;
    }
    case Json::value_t::object: {
        // QVariantMap sorts by key, so the order of the members in the JSON is not carried over.
        QVariantMap map;
        for (const auto& [key, element] : json.items()) {
            map.insert(QString::fromStdString(key), jsonToVariant(element));
        }
        return map;
    }
    // Bytes get no QML form and leave the switch for the empty variant below.
    case Json::value_t::binary:
        break;
    }
    return {};
}

QVariant colorSchemeToVariant(const ColorScheme& scheme)
{
    QVariantMap map;
    for (ColorRole role : enumValues<ColorRole>()) {
        map.insert(nameOf(role).toString(), QString::fromStdString(colorText(scheme.color(role))));
    }
    map.insert(QStringLiteral("dark"), scheme.dark);
    return map;
}

void registerScreenHolders(HolderRegistry& registry)
{
    // A generic lambda, since nameOf is a template and could not be passed on without naming the
    // enumeration each time.
    auto asName = [](auto value) { return nameOf(value); };

    // Written by screens.
    registry.addWritable(currentPageLabelProvider, asName, enumFromVariant<PageLabel>);
    registry.addWritable(
        sideWidthProvider, [](double width) { return QVariant(width); }, numberFromVariant);
    // Registers the proxies member of the family, not the other scopes. Unlike the two writers
    // above, this one refuses nothing: QVariant::toString gives empty text for what it cannot
    // convert, which empties the search.
    registry.addWritable(
        queryProvider(QueryTag::proxies),
        [](const std::string& text) { return QVariant(QString::fromStdString(text)); },
        [](const QVariant& value) { return value.toString().toStdString(); });

    // Runtime state.
    registry.add(initProvider);
    registry.add(coreStatusProvider, asName);
    registry.add(viewSizeProvider, [](const ViewSize& size) {
        return QVariantMap {{QStringLiteral("width"), size.width}, {QStringLiteral("height"), size.height}};
    });
    registry.add(viewWidthProvider);
    registry.add(viewModeProvider, asName);
    registry.add(isMobileViewProvider);
    registry.add(versionProvider);
    registry.add(systemBrightnessProvider, asName);
    // The cast gives the variant Qt's own 64-bit type, which differs from std::int64_t on some
    // platforms. A run time of 0 stays 0; only an absent one gives null.
    registry.add(runTimeProvider, [](const std::optional<std::int64_t>& time) {
        return time ? QVariant::fromValue(static_cast<qint64>(*time)) : QVariant();
    });
    registry.add(totalTrafficProvider, viaJson<Traffic>());
    registry.add(trafficsProvider, [](const Shared<FixedList<Traffic>>& samples) {
        QVariantList list;
        for (const Traffic& sample : *samples) {
            list.append(jsonToVariant(toJson(sample)));
        }
        return list;
    });
    registry.add(localIpProvider, textOrNull);
    registry.add(currentSSIDProvider, textOrNull);
    registry.add(locationPermissionsProvider, asName);
    for (LoadingTag tag : enumValues<LoadingTag>()) {
        registry.add(loadingProvider(tag));
    }

    // Settings.
    registry.add(appSettingProvider, viaJson<AppSettingProps>());
    registry.add(themeSettingProvider, viaJson<ThemeProps>());
    // Sent as decimal text because QML's numbers are doubles, which hold every integer only up to
    // 2^53: id 9007199254740993 would arrive as 9007199254740992.
    registry.add(currentProfileIdProvider, [](const std::optional<std::int64_t>& id) {
        return id ? QVariant(QString::number(*id)) : QVariant();
    });

    // Layout, navigation and theme.
    registry.add(contentWidthProvider);
    registry.add(overlayTopOffsetProvider);
    registry.add(navigationItemsStateProvider, [](const NavigationItemsState& state) {
        return QVariantMap {{QStringLiteral("value"), itemsToVariant(state.value)}};
    });
    registry.add(currentNavigationItemsStateProvider, [](const NavigationItemsState& state) {
        return QVariantMap {{QStringLiteral("value"), itemsToVariant(state.value)}};
    });
    registry.add(navigationStateProvider, [](const NavigationState& state) {
        return QVariantMap {
            {QStringLiteral("pageLabel"), nameOf(state.pageLabel)},
            {QStringLiteral("navigationItems"), itemsToVariant(state.navigationItems)},
            {QStringLiteral("viewMode"), nameOf(state.viewMode)},
            {QStringLiteral("locale"), textOrNull(state.locale)},
            {QStringLiteral("currentIndex"), state.currentIndex()},
        };
    });
    registry.add(moreToolsSelectorStateProvider, [](const MoreToolsSelectorState& state) {
        return QVariantMap {{QStringLiteral("navigationItems"), itemsToVariant(state.navigationItems)}};
    });
    registry.add(dashboardStateProvider, [](const DashboardState& state) {
        return QVariantMap {{QStringLiteral("dashboardWidgets"), namesOf(state.dashboardWidgets)},
            {QStringLiteral("contentWidth"), state.contentWidth}};
    });
    registry.add(currentBrightnessProvider, asName);
    for (Brightness brightness : enumValues<Brightness>()) {
        registry.add(genColorSchemeProvider(brightness), colorSchemeToVariant);
    }
    // Takes the key as text, so "dark" selects the Brightness::dark scheme. enumKeyFromVariant is
    // passed directly, so an unknown key gives an empty result instead of the exception
    // enumFromVariant throws.
    registry.addFamily(genColorSchemeProvider, enumKeyFromVariant<Brightness>, colorSchemeToVariant);
    registry.addFamily(getHotKeyActionProvider, enumKeyFromVariant<HotAction>, viaJson<HotKeyAction>());

    registerProxyScreenHolders(registry);

    // The dashboard's cards.
    registry.add(networkDetectionProvider, [](const NetworkDetectionState& state) {
        // Stays an empty variant while the state has no address, so the "ipInfo" key is present
        // either way and screens can test its value.
        QVariant ipInfo;
        if (state.ipInfo) {
            ipInfo = QVariantMap {{QStringLiteral("ip"), QString::fromStdString(state.ipInfo->ip)},
                {QStringLiteral("countryCode"), QString::fromStdString(state.ipInfo->countryCode)}};
        }
        return QVariantMap {
            {QStringLiteral("isLoading"), state.isLoading}, {QStringLiteral("ipInfo"), ipInfo}};
    });
    registry.add(patchClashConfigProvider, viaJson<PatchClashConfig>());
    registry.add(networkSettingProvider, viaJson<NetworkProps>());
}

} // namespace quenzit
