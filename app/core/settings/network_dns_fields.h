#pragma once

// What the network and DNS screens need beyond the settings field table (setting_fields.h), whose
// fields their rows bind by name ("patchClashConfigProvider.dns.listen").

#include "models/config/patch_clash_config.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace quenzit {

class HolderRegistry;

// The names of the twenty DNS and fallback-filter fields in screen order.
const std::vector<QString>& dnsFieldNames();
// The names of the network screen's fields and the two VPN fields the dashboard reuses.
const std::vector<QString>& networkFieldNames();

// Registers the override flag ("overrideDnsProvider", stored as is)
// and "patchClashConfigProvider.dnsIsDefault": true while the DNS section equals the default;
// writing true puts the default section back in one update, leaving every other field alone.
void registerNetworkDnsFields(HolderRegistry& registry);

// The section with the default DNS section in place of its own; the rest is kept.
PatchClashConfig withDefaultDns(PatchClashConfig config);

// Text that the listen, fake-IP range and GeoIP code rows refuse: only the empty text. Blanks
// are kept as typed; the kernel judges the form.
bool isRefusedSettingText(const QString& text);

// The option names of the stack and DNS mode dialogs, in member order.
QStringList tunStackOptionNames();
QStringList dnsModeOptionNames();

} // namespace quenzit
