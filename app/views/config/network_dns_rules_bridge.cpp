/*
 * Passes QML's questions on to the shared functions for network and DNS fields, so the rules and
 * option names are kept there and not repeated here.
 */
#include "network_dns_rules_bridge.h"

#include "core/settings/network_dns_fields.h"

namespace quenzit {

NetworkDnsRulesBridge::NetworkDnsRulesBridge(QObject* parent)
    : QObject(parent)
{ }

bool NetworkDnsRulesBridge::isRefusedText(const QString& text) const
{
    return isRefusedSettingText(text);
}

QStringList NetworkDnsRulesBridge::tunStackOptions() const
{
    return tunStackOptionNames();
}

QStringList NetworkDnsRulesBridge::dnsModeOptions() const
{
    return dnsModeOptionNames();
}

} // namespace quenzit
