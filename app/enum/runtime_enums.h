#pragma once

// Enumerations of runtime and presentation state, held in memory (rule scenes and profile types
// are also stored by name).

#include "enum/enum_table.h"

namespace quenzit {

QUENZIT_ENUM(CoreStatus, connecting, connected, disconnected);
// Where a run of proxying stands. starting: asked for, the kernel not yet listening on a
// configuration it accepted (the profile applies, or the kernel comes up). connected: it listens.
// paused: connected, on a trusted Wi-Fi network, so the listener is off or going off. reconnecting:
// a connected session whose kernel restarts; its traffic stays pointed at the proxy meanwhile.
QUENZIT_ENUM(RunPhase, stopped, starting, connected, paused, reconnecting);
QUENZIT_ENUM(RuleScene, added, disabled, custom);
QUENZIT_ENUM(ProfileType, file, url);
QUENZIT_ENUM(ViewMode, mobile, laptop, desktop);
QUENZIT_ENUM(NavigationItemMode, mobile, desktop, more);
QUENZIT_ENUM(PageLabel, dashboard, proxies, profiles, tools, logs, requests, resources, connections, home,
    plans, profile);
QUENZIT_ENUM(FunctionTag, updateConfig, updateStatus, updateGroups, applyProfile, savePreferences,
    changeProxy, checkIp, handleWill, updateDelay, autoLaunch, renderPause, logs, requests, loadedProvider,
    suspend);
QUENZIT_ENUM(LoadingTag, profiles, proxies, batteryOptimization);
QUENZIT_ENUM(QueryTag, proxies);
// Each unit is 1024 times the one before.
QUENZIT_ENUM(TrafficUnit, B, KB, MB, GB, TB);
QUENZIT_ENUM(CommonCardType, plain, filled);
QUENZIT_ENUM(ItemPosition, start, middle, end, startAndEnd);
QUENZIT_ENUM(Language, yaml, javaScript, json);
QUENZIT_ENUM(AuthorizeCode, none, success, error);
QUENZIT_ENUM(WindowsHelperServiceStatus, none, presence, running);
// Whether the app may read the name of the Wi-Fi network in use.
QUENZIT_ENUM(WifiSsidPermission, granted, denied);

// "delete" is a C++ keyword, so the enumerator carries a trailing underscore; its name is
// "delete" all the same.
enum class ChipType { action, delete_ };

template <> struct EnumTable<ChipType> {
    static constexpr std::string_view typeName = "ChipType";
    static constexpr auto names = std::to_array<std::string_view>({"action", "delete"});
    static_assert(names.size() == static_cast<std::size_t>(ChipType::delete_) + 1);
};

} // namespace quenzit
