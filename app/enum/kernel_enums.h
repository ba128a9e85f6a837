#pragma once

// Enumerations of the kernel's own vocabulary. Where the kernel spells a value differently from
// its name, the table carries the kernel text.

#include <optional>
#include <set>
#include <string>

#include "enum/enum_table.h"

namespace quenzit {

// The kernel's DNS enhanced mode; every JSON form uses the kernel text.
enum class DnsMode { normal, fakeIp, redirHost, hosts };

template <> struct EnumTable<DnsMode> {
    static constexpr std::string_view typeName = "DnsMode";
    static constexpr auto names = std::to_array<std::string_view>({"normal", "fakeIp", "redirHost", "hosts"});
    static constexpr auto texts
        = std::to_array<std::string_view>({"normal", "fake-ip", "redir-host", "hosts"});
    static_assert(names.size() == static_cast<std::size_t>(DnsMode::hosts) + 1);
    static_assert(texts.size() == names.size());
};

// Whether the kernel's external controller listens; every JSON form uses the text.
enum class ExternalControllerStatus { close, open };

template <> struct EnumTable<ExternalControllerStatus> {
    static constexpr std::string_view typeName = "ExternalControllerStatus";
    static constexpr auto names = std::to_array<std::string_view>({"close", "open"});
    static constexpr auto texts = std::to_array<std::string_view>({"", "127.0.0.1:9090"});
    static_assert(names.size() == static_cast<std::size_t>(ExternalControllerStatus::open) + 1);
    static_assert(texts.size() == names.size());
};

QUENZIT_ENUM(Mode, rule, global, direct);
QUENZIT_ENUM(LogLevel, debug, info, warning, error, silent);
QUENZIT_ENUM(TunStack, gvisor, system, mixed);
QUENZIT_ENUM(FindProcessMode, always, off);
QUENZIT_ENUM(GeodataLoader, standard, memconservative);
QUENZIT_ENUM(RuleTarget, DIRECT, REJECT);

// {"DIRECT", "REJECT"}: the targets every rule may name without a group.
const std::set<std::string>& baseTargets();

// The colour roles of the theme's colour scheme that log lines are drawn in.
enum class SchemeColorRole { onSurfaceVariant, tertiary, error, outline };

// The colour of a log line of the level; none keeps the surrounding text colour.
std::optional<SchemeColorRole> logLevelColor(LogLevel level);

} // namespace quenzit
