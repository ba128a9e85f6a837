/*
 * Holds the process-wide table of actions, created empty at first use.
 */
#include "core/shell/shell_actions.h"

namespace quenzit {

ShellActions& shellActions()
{
    static ShellActions actions;
    return actions;
}

} // namespace quenzit
