#pragma once

// The fields the network and DNS setting rows edit, each opened to screens as a binding of its
// own ("patchClashConfigProvider.dns.listen"): the binding is told only when that one field
// changes, and a write stores a copy of the record in which only that field differs (the
// holder's update drops a copy equal to the current record).
//
// Values travel as QML reads them: booleans, texts, lists of texts, enumerations by member name
// and ordered maps as lists of { key, value } in order. A value of the wrong kind (a dismissed
// dialog's null included) writes nothing.

#include "models/patch_clash_config.h"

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

// Registers every field of both lists, the override flag ("overrideDnsProvider", stored as is)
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
