/*
 * Stateless adapter that turns QML arguments into typed values, calls the shared proxy rules and
 * hands back plain numbers or texts.
 */
#include "proxies_rules_bridge.h"

#include "proxies_qml_values.h"

#include "core/proxies/proxy_card_logic.h"
#include "providers/proxy_state_holders.h"

namespace quenzit {

double ProxiesRulesBridge::itemHeight(
    const QString& cardType, double bodyMedium, double bodySmall, double labelSmall) const
{
    // An unknown card type name is measured as expand.
    const auto type = enumFromName<ProxyCardType>(cardType.toStdString());
    return proxyCardHeight(
        type.value_or(ProxyCardType::expand), CardTextHeights {bodyMedium, bodySmall, labelSmall});
}

QString ProxiesRulesBridge::delayLook(const QVariant& delay) const
{
    // Null or undefined stays empty, so a missing delay is not mistaken for 0.
    std::optional<std::int64_t> value;
    if (delay.isValid() && !delay.isNull())
        value = delay.toLongLong();
    // The qualifier is needed because this method hides the free function of the same name.
    switch (quenzit::delayLook(value)) {
    case DelayLook::untested:
        return QStringLiteral("untested");
    case DelayLook::testing:
        return QStringLiteral("testing");
    case DelayLook::timeout:
        return QStringLiteral("timeout");
    case DelayLook::fast:
        return QStringLiteral("fast");
    case DelayLook::slow:
        break;
    }
    return QStringLiteral("slow");
}

double ProxiesRulesBridge::selectedOffset(
    const QVariantList& proxies, const QVariant& selected, int columns, double itemHeight) const
{
    // A selection that is not a text is passed on as none.
    return scrollToSelectedOffset(
        selectedProxyIndex(proxiesFromList(proxies), proxiesOptionalText(selected)), columns, itemHeight);
}

int ProxiesRulesBridge::columns(double contentWidth, const QString& layout) const
{
    // An unknown layout name counts as standard.
    return proxiesColumnsFor(
        contentWidth, enumFromName<ProxiesLayout>(layout.toStdString()).value_or(ProxiesLayout::standard));
}

QString ProxiesRulesBridge::pageKey(const QString& profileKey, const QString& groupName) const
{
    // Profile key "7" and group "Auto" give "7_proxiesTabList_Auto", so equal group names in two
    // profiles get separate keys.
    return profileKey + QStringLiteral("_proxiesTabList_") + groupName;
}

} // namespace quenzit
