#pragma once

#include <QString>
#include <QStringList>

namespace quenzit {

class HolderRegistry;

// The fields that settings rows edit, each open to screens under "<holder>.<path>"
// ("patchClashConfigProvider.keepAliveInterval", "patchClashConfigProvider.dns.fallbackFilter.geoip",
// "appSettingProvider.testUrl"). A row binds one field with Holders.bind(name), is told only when
// that field changes, and writes a new value with write(value): the holder's update then gets a
// copy of its record in which only that field differs, and stores nothing when the value is the
// same.
//
// How values travel: booleans and texts as themselves, integers as whole numbers, real numbers as
// finite numbers, an unset text as null, enumerations by member name ("memconservative"), lists
// of texts as string lists, and ordered text maps as a list of {key, value} pairs in their order.
// A write of the wrong kind, an unknown member name or a number that is not whole is refused and
// stores nothing. The hotkey bindings ("hotKeyActionsProvider") come along as a whole list, and
// the external controller's secret ("externalControllerSecretProvider") read-only.
void registerSettingFields(HolderRegistry& registry);

// Every field name registerSettingFields adds, in table order.
QStringList settingFieldNames();

} // namespace quenzit
