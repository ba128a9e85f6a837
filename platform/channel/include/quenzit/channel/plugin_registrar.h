// The C++ face of the registrar handle that the runner hands to each plug-in's registration function.
#ifndef QUENZIT_CHANNEL_PLUGIN_REGISTRAR_H
#define QUENZIT_CHANNEL_PLUGIN_REGISTRAR_H

#include "quenzit/channel.h"
#include "quenzit/channel/plugin.h"

#include <memory>

namespace quenzit::channel {

class PluginRegistrar {
public:
    explicit PluginRegistrar(QzRegistrar* registrar)
        : registrar_(registrar)
    { }

    QzMessenger* messenger() const { return QzRegistrarGetMessenger(registrar_); }
    // The registrar owns the plug-in from then on and destroys it with itself.
    void addPlugin(std::unique_ptr<Plugin> plugin);

private:
    QzRegistrar* registrar_;
};

} // namespace quenzit::channel

#endif
