/*
 * Hands the plug-in over as void* with a deleter that casts back to Plugin, whose virtual
 * destructor does the rest.
 */
#include "quenzit/channel/plugin_registrar.h"

namespace quenzit::channel {

void PluginRegistrar::addPlugin(std::unique_ptr<Plugin> plugin)
{
    QzRegistrarAddPlugin(
        registrar_, plugin.release(), [](void* object) { delete static_cast<Plugin*>(object); });
}

} // namespace quenzit::channel
