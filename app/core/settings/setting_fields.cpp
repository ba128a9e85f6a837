/*
 * Publishes individual members of the settings records to a holder registry as named fields that
 * QML can read and write. A single table pairs each field path with a chain of member pointers,
 * and it is walked in one of two modes: registering the fields, or only collecting their names.
 * The member's type selects a converter that turns the value into a QVariant and back. Converters
 * throw std::invalid_argument on input of the wrong kind instead of coercing it. Two further
 * registrations, for the hotkey bindings and the controller secret, happen outside the table.
 */
#include "core/settings/setting_fields.h"

#include "core/settings/external_controller_access.h"
#include "core/settings/hotkey_rules.h"
#include "enum/enum_table.h"
#include "models/config/app_setting_props.h"
#include "models/config/network_props.h"
#include "models/config/patch_clash_config.h"
#include "models/config/theme_props.h"
#include "providers/settings_holders.h"
#include "state/holder_registry.h"

#include <QJSValue>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace quenzit {

namespace {

// Left without a definition on purpose of type checking: a table row whose member type has no
// specialization below fails to compile. Supporting a new type means adding a specialization with
// both to and from.
template <class T> struct SettingFieldValue;

// Arrays and objects written from QML arrive as script values.
QVariant settingFieldPlain(const QVariant& value)
{
    // A script array becomes a QVariantList and a script object a QVariantMap; other values pass
    // through untouched. The list and map converters need this step before they test the type,
    // since a wrapped array would otherwise be refused.
    return value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
}

template <> struct SettingFieldValue<bool> {
    static QVariant to(bool value) { return value; }
    static bool from(const QVariant& value)
    {
        // The type is tested first because toBool would also convert numbers and texts, so 1 or
        // "yes" would slip through as true.
        if (value.metaType().id() != QMetaType::Bool) {
            throw std::invalid_argument("not a boolean");
        }
        return value.toBool();
    }
};

template <> struct SettingFieldValue<std::int64_t> {
    // On platforms where std::int64_t is long, storing it directly would give a QVariant of type
    // Long, which from below does not accept. The cast to qint64 keeps the type at LongLong, so a
    // value read out can be written back.
    static QVariant to(std::int64_t value) { return QVariant::fromValue(static_cast<qint64>(value)); }
    static std::int64_t from(const QVariant& value)
    {
        switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
            return value.toLongLong();
        case QMetaType::Double: {
            // QML hands whole numbers over as doubles; only exact whole numbers in range pass.
            const double number = value.toDouble();
            // The bounds are plus and minus 2 to the 53rd, beyond which a double can no longer
            // hold every whole number. They also keep the cast below within the range of
            // std::int64_t. 3.0 passes as 3, while 3.5, NaN and 1e16 leave the switch and reach
            // the throw.
            if (std::isfinite(number) && std::trunc(number) == number && number >= -9.007199254740992e15
                && number <= 9.007199254740992e15) {
                return static_cast<std::int64_t>(number);
            }
            break;
        }
        default:
            break;
        }
        throw std::invalid_argument("not a whole number");
    }
};

template <> struct SettingFieldValue<double> {
    static QVariant to(double value) { return value; }
    static double from(const QVariant& value)
    {
        // Integer types are accepted for a real number too, because a QML value such as 1 may
        // arrive as an Int although the field holds a double.
        switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Double:
        case QMetaType::Float: {
            const double number = value.toDouble();
            // NaN and the infinities are doubles by type, so they need this separate test; they
            // drop out of the switch to the throw.
            if (std::isfinite(number))
                return number;
            break;
        }
        default:
            break;
        }
        throw std::invalid_argument("not a finite number");
    }
};

template <> struct SettingFieldValue<std::string> {
    static QVariant to(const std::string& value) { return QString::fromStdString(value); }
    static std::string from(const QVariant& value)
    {
        // Only a real text passes. Without the test, toString would turn the number 7 into "7" and
        // store it.
        if (value.metaType().id() != QMetaType::QString) {
            throw std::invalid_argument("not a text");
        }
        return value.toString().toStdString();
    }
};

template <> struct SettingFieldValue<std::optional<std::string>> {
    static QVariant to(const std::optional<std::string>& value)
    {
        // An unset text becomes an invalid QVariant, which is distinct from a QVariant holding an
        // empty text.
        return value ? QVariant(QString::fromStdString(*value)) : QVariant();
    }
    static std::optional<std::string> from(const QVariant& value)
    {
        // Covers both a QVariant without a value and one holding a null pointer value, as a script
        // null does. An empty text is neither, so it is stored as an empty string and does not
        // unset the field.
        if (!value.isValid() || value.isNull()) {
            return std::nullopt;
        }
        return SettingFieldValue<std::string>::from(value);
    }
};

template <> struct SettingFieldValue<std::vector<std::string>> {
    static QVariant to(const std::vector<std::string>& values)
    {
        QStringList list;
        for (const std::string& value : values) {
            list.append(QString::fromStdString(value));
        }
        return list;
    }
    static std::vector<std::string> from(const QVariant& input)
    {
        // Both list forms have to be handled after unwrapping: C++ code and string lists supply a
        // QStringList, while a script array turns into a QVariantList.
        const QVariant value = settingFieldPlain(input);
        if (value.metaType().id() == QMetaType::QStringList) {
            std::vector<std::string> out;
            for (const QString& text : value.toStringList()) {
                out.push_back(text.toStdString());
            }
            return out;
        }
        // A lone text or a null is refused here and is not read as a list of one or none. To clear
        // the field, an empty list has to be written.
        if (value.metaType().id() != QMetaType::QVariantList) {
            throw std::invalid_argument("not a list of texts");
        }
        std::vector<std::string> out;
        for (const QVariant& element : value.toList()) {
            // Each element goes through the strict text converter, so ["a", 1] throws at the
            // second element. The partly filled vector is local and is dropped with the exception.
            out.push_back(SettingFieldValue<std::string>::from(element));
        }
        return out;
    }
};

template <> struct SettingFieldValue<OrderedTextMap> {
    static QVariant to(const OrderedTextMap& map)
    {
        QVariantList list;
        // The entries travel as a list because a QVariantMap sorts its keys, which would lose the
        // order that the map keeps.
        for (const auto& [key, value] : map) {
            list.append(QVariantMap {{QStringLiteral("key"), QString::fromStdString(key)},
                {QStringLiteral("value"), QString::fromStdString(value)}});
        }
        return list;
    }
    static OrderedTextMap from(const QVariant& input)
    {
        const QVariant value = settingFieldPlain(input);
        if (value.metaType().id() != QMetaType::QVariantList) {
            throw std::invalid_argument("not a list of entries");
        }
        OrderedTextMap map;
        for (const QVariant& element : value.toList()) {
            // toMap returns an empty map for an element that is not an object, so the check for
            // both names below refuses such elements as well.
            const QVariantMap entry = element.toMap();
            if (!entry.contains(QStringLiteral("key")) || !entry.contains(QStringLiteral("value"))) {
                throw std::invalid_argument("an entry without key or value");
            }
            // Key and value must both be texts; a number in either place throws, and the map built
            // so far is discarded.
            map.set(SettingFieldValue<std::string>::from(entry.value(QStringLiteral("key"))),
                SettingFieldValue<std::string>::from(entry.value(QStringLiteral("value"))));
        }
        return map;
    }
};

// Serves all enumerations that satisfy TabledEnum, so a new one needs no converter of its own
// here.
template <TabledEnum E> struct SettingFieldValue<E> {
    static QVariant to(E value)
    {
        const std::string_view name = enumName(value);
        // The length is passed along because a string_view need not end in a null character.
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    static E from(const QVariant& value)
    {
        // An empty result means that the value matched no member. The exception then names the
        // enumeration, which tells the reader of the message which field type was expected.
        if (auto parsed = enumKeyFromVariant<E>(value)) {
            return *parsed;
        }
        throw std::invalid_argument("not a member name of " + std::string(enumTypeName<E>()));
    }
};

// Adds the field reached from the holder's record through the chain of members.
template <class H, class... Members>
void addSettingField(
    HolderRegistry* registry, QStringList* names, const H& holder, const char* path, Members... members)
{
    using Record = StateOf<H>;
    using Value = std::remove_cvref_t<decltype((std::declval<const Record&>().*....*members))>;
    // The holder's name comes first, so equal paths on different holders stay apart:
    // "networkSettingProvider.systemProxy" and "vpnSettingProvider.systemProxy" are two fields.
    const QString name = holder.toString() + QLatin1Char('.') + QLatin1String(path);
    // This return has to come before any use of the registry, which is null while names are being
    // listed. Building the name above the branch gives both modes the same spelling.
    if (names) {
        names->append(name);
        return;
    }
    // The fold applies the member pointers from left to right, so &P::dns, &Dns::fallbackFilter,
    // &F::geoip reads ((record.*dns).*fallbackFilter).*geoip. The setter assigns through the same
    // chain and so changes only that last member. The lambdas capture the pointers by value and
    // refer to no particular record. Value is the type of the last member, which picks the
    // converter.
    registry->addField(
        name, holder, [members...](const Record& record) -> Value { return (record.*....*members); },
        [members...](Record& record, const Value& value) { (record.*....*members) = value; },
        [](const Value& value) { return SettingFieldValue<Value>::to(value); },
        [](const QVariant& value) { return SettingFieldValue<Value>::from(value); });
}

// The one table of fields; with `names` set it only lists them.
void settingFieldTable(HolderRegistry* registry, QStringList* names)
{
    // May be null when names is set, so rows should only pass it on to addSettingField and not use
    // it themselves.
    HolderRegistry* r = registry;
    const auto& patch = patchClashConfigProvider;
    using P = PatchClashConfig;
    // The path is plain text that the compiler does not compare with the member beside it. Screens
    // bind by that text, so renaming a member leaves the field name alone, while changing the text
    // breaks the bindings that use it. The order of the rows is the order of the listed names.
    addSettingField(r, names, patch, "mixedPort", &P::mixedPort);
    addSettingField(r, names, patch, "port", &P::port);
    addSettingField(r, names, patch, "socksPort", &P::socksPort);
    addSettingField(r, names, patch, "redirPort", &P::redirPort);
    addSettingField(r, names, patch, "tproxyPort", &P::tproxyPort);
    addSettingField(r, names, patch, "mode", &P::mode);
    addSettingField(r, names, patch, "allowLan", &P::allowLan);
    addSettingField(r, names, patch, "logLevel", &P::logLevel);
    addSettingField(r, names, patch, "ipv6", &P::ipv6);
    addSettingField(r, names, patch, "findProcessMode", &P::findProcessMode);
    addSettingField(r, names, patch, "keepAliveInterval", &P::keepAliveInterval);
    addSettingField(r, names, patch, "unifiedDelay", &P::unifiedDelay);
    addSettingField(r, names, patch, "tcpConcurrent", &P::tcpConcurrent);
    addSettingField(r, names, patch, "geodataLoader", &P::geodataLoader);
    addSettingField(r, names, patch, "globalUa", &P::globalUa);
    addSettingField(r, names, patch, "externalController", &P::externalController);
    addSettingField(r, names, patch, "hosts", &P::hosts);

    // Two pointers reach into a nested record. The dots in the path are only part of the name; the
    // pointers alone decide which member is reached.
    addSettingField(r, names, patch, "tun.enable", &P::tun, &Tun::enable);
    addSettingField(r, names, patch, "tun.device", &P::tun, &Tun::device);
    addSettingField(r, names, patch, "tun.autoRoute", &P::tun, &Tun::autoRoute);
    addSettingField(r, names, patch, "tun.stack", &P::tun, &Tun::stack);
    addSettingField(r, names, patch, "tun.dnsHijack", &P::tun, &Tun::dnsHijack);
    addSettingField(r, names, patch, "tun.routeAddress", &P::tun, &Tun::routeAddress);

    addSettingField(r, names, patch, "dns.enable", &P::dns, &Dns::enable);
    addSettingField(r, names, patch, "dns.listen", &P::dns, &Dns::listen);
    addSettingField(r, names, patch, "dns.preferH3", &P::dns, &Dns::preferH3);
    addSettingField(r, names, patch, "dns.useHosts", &P::dns, &Dns::useHosts);
    addSettingField(r, names, patch, "dns.useSystemHosts", &P::dns, &Dns::useSystemHosts);
    addSettingField(r, names, patch, "dns.respectRules", &P::dns, &Dns::respectRules);
    addSettingField(r, names, patch, "dns.ipv6", &P::dns, &Dns::ipv6);
    addSettingField(r, names, patch, "dns.defaultNameserver", &P::dns, &Dns::defaultNameserver);
    addSettingField(r, names, patch, "dns.enhancedMode", &P::dns, &Dns::enhancedMode);
    addSettingField(r, names, patch, "dns.fakeIpRange", &P::dns, &Dns::fakeIpRange);
    addSettingField(r, names, patch, "dns.fakeIpFilter", &P::dns, &Dns::fakeIpFilter);
    addSettingField(r, names, patch, "dns.nameserverPolicy", &P::dns, &Dns::nameserverPolicy);
    addSettingField(r, names, patch, "dns.nameserver", &P::dns, &Dns::nameserver);
    addSettingField(r, names, patch, "dns.fallback", &P::dns, &Dns::fallback);
    addSettingField(r, names, patch, "dns.proxyServerNameserver", &P::dns, &Dns::proxyServerNameserver);
    using F = FallbackFilter;
    // The longest chains have three steps. Each pointer must belong to the type that the previous
    // one yields, or the row does not compile.
    addSettingField(r, names, patch, "dns.fallbackFilter.geoip", &P::dns, &Dns::fallbackFilter, &F::geoip);
    addSettingField(
        r, names, patch, "dns.fallbackFilter.geoipCode", &P::dns, &Dns::fallbackFilter, &F::geoipCode);
    addSettingField(
        r, names, patch, "dns.fallbackFilter.geosite", &P::dns, &Dns::fallbackFilter, &F::geosite);
    addSettingField(r, names, patch, "dns.fallbackFilter.ipcidr", &P::dns, &Dns::fallbackFilter, &F::ipcidr);
    addSettingField(r, names, patch, "dns.fallbackFilter.domain", &P::dns, &Dns::fallbackFilter, &F::domain);

    addSettingField(r, names, appSettingProvider, "testUrl", &AppSettingProps::testUrl);
    addSettingField(r, names, appSettingProvider, "developerMode", &AppSettingProps::developerMode);
    // The geo-data addresses by their keys in the JSON form of GeoXUrl.
    addSettingField(r, names, patch, "geoXUrl.mmdb", &P::geoXUrl, &GeoXUrl::mmdb);
    addSettingField(r, names, patch, "geoXUrl.asn", &P::geoXUrl, &GeoXUrl::asn);
    addSettingField(r, names, patch, "geoXUrl.geoip", &P::geoXUrl, &GeoXUrl::geoip);
    addSettingField(r, names, patch, "geoXUrl.geosite", &P::geoXUrl, &GeoXUrl::geosite);

    using N = NetworkProps;
    addSettingField(r, names, networkSettingProvider, "systemProxy", &N::systemProxy);
    addSettingField(r, names, networkSettingProvider, "bypassDomain", &N::bypassDomain);
    addSettingField(r, names, networkSettingProvider, "routeMode", &N::routeMode);
    addSettingField(r, names, networkSettingProvider, "autoSetSystemDns", &N::autoSetSystemDns);
    addSettingField(r, names, networkSettingProvider, "appendSystemDns", &N::appendSystemDns);

    addSettingField(r, names, vpnSettingProvider, "enable", &VpnProps::enable);
    addSettingField(r, names, vpnSettingProvider, "systemProxy", &VpnProps::systemProxy);

    using A = AppSettingProps;
    const auto& app = appSettingProvider;
    addSettingField(r, names, app, "locale", &A::locale);
    addSettingField(r, names, app, "developerMode", &A::developerMode);
    addSettingField(r, names, app, "minimizeOnExit", &A::minimizeOnExit);
    addSettingField(r, names, app, "autoLaunch", &A::autoLaunch);
    addSettingField(r, names, app, "silentLaunch", &A::silentLaunch);
    addSettingField(r, names, app, "autoRun", &A::autoRun);
    addSettingField(r, names, app, "isAnimateToPage", &A::isAnimateToPage);
    addSettingField(r, names, app, "openLogs", &A::openLogs);
    addSettingField(r, names, app, "closeConnections", &A::closeConnections);
    addSettingField(r, names, app, "onlyStatisticsProxy", &A::onlyStatisticsProxy);
    addSettingField(r, names, app, "autoCheckUpdate", &A::autoCheckUpdate);

    addSettingField(r, names, themeSettingProvider, "themeMode", &ThemeProps::themeMode);
    addSettingField(
        r, names, themeSettingProvider, "textScale.enable", &ThemeProps::textScale, &TextScale::enable);
    // The scale is the kind of member that needs a finite number, whereas the enable row beside it
    // follows its own member type; nothing in a row states the type.
    addSettingField(
        r, names, themeSettingProvider, "textScale.scale", &ThemeProps::textScale, &TextScale::scale);
}

} // namespace

// Runs the table in registering mode, then adds the two entries that do not fit its pattern of one
// member reached through pointers.
void registerSettingFields(HolderRegistry& registry)
{
    settingFieldTable(&registry, nullptr);
    // The hotkey screen replaces the bindings as a whole list.
    registerHotKeyActions(registry);
    // The basic configuration shows it beside the controller's switch.
    registerExternalControllerSecret(registry);
}

// Walks the same table in listing mode, so the names cannot drift from the registered rows. The
// hotkey and controller secret entries are added outside the table and therefore do not appear in
// the result.
QStringList settingFieldNames()
{
    QStringList names;
    // The registry is never touched while listing.
    settingFieldTable(nullptr, &names);
    return names;
}

} // namespace quenzit
