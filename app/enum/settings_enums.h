#pragma once

// Enumerations stored by name in the settings record and in profiles.

#include "enum/enum_table.h"

namespace quenzit {

QUENZIT_ENUM(OverwriteType, standard, script, custom);
QUENZIT_ENUM(RouteMode, bypassPrivate, config);
QUENZIT_ENUM(RestoreStrategy, compatible, override);
QUENZIT_ENUM(AccessControlMode, acceptSelected, rejectSelected);
QUENZIT_ENUM(AccessSortType, none, name, time);
QUENZIT_ENUM(ProxiesType, tab, list);
QUENZIT_ENUM(ProxiesSortType, none, delay, name);
QUENZIT_ENUM(ProxiesLayout, loose, standard, tight);
QUENZIT_ENUM(ProxyCardType, expand, shrink, min);
QUENZIT_ENUM(ProxiesIconStyle, none, standard, icon);
QUENZIT_ENUM(HotAction, start, view, mode, proxy, tun);

} // namespace quenzit
