/*
 * Converts loosely typed QML values into the proxy types, with empty results for what does not
 * fit.
 */
#include "proxies_qml_values.h"

namespace quenzit {

std::optional<GroupType> proxiesGroupTypeOf(const QString& text)
{
    const std::string raw = text.toStdString();
    // The value name wins when a text would match both ways.
    if (const auto byName = enumFromName<GroupType>(raw))
        return byName;
    return enumFromText<GroupType>(raw);
}

std::optional<std::string> proxiesOptionalText(const QVariant& value)
{
    // The type is tested first because toString() would also turn the number 5 into "5".
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString().toStdString();
}

std::vector<Proxy> proxiesFromList(const QVariantList& list)
{
    std::vector<Proxy> proxies;
    proxies.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant& each : list) {
        // An entry that is no map still yields a proxy with empty texts, so indexes match the
        // list.
        const QVariantMap map = each.toMap();
        proxies.push_back(Proxy {map.value(QStringLiteral("name")).toString().toStdString(),
            map.value(QStringLiteral("type")).toString().toStdString(), std::nullopt});
    }
    return proxies;
}

} // namespace quenzit
