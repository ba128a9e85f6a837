/*
 * Derives the set of built-in rule target names from the RuleTarget enumeration and maps log
 * levels to colour roles.
 */
#include "enum/kernel_enums.h"

namespace quenzit {

const std::set<std::string>& baseTargets()
{
    static const std::set<std::string> targets = [] {
        std::set<std::string> out;
        for (RuleTarget target : enumValues<RuleTarget>())
            out.emplace(enumName(target));
        return out;
    }();
    return targets;
}

std::optional<SchemeColorRole> logLevelColor(LogLevel level)
{
    switch (level) {
    case LogLevel::debug:
        return SchemeColorRole::onSurfaceVariant;
    case LogLevel::info:
        return std::nullopt;
    case LogLevel::warning:
        return SchemeColorRole::tertiary;
    case LogLevel::error:
        return SchemeColorRole::error;
    case LogLevel::silent:
        return SchemeColorRole::outline;
    }
    // Reached only for a value outside the enumerators; such a level keeps the surrounding text
    // colour, as info does.
    return std::nullopt;
}

} // namespace quenzit
