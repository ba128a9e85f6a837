#ifndef QUENZIT_CHANNEL_PLUGIN_H
#define QUENZIT_CHANNEL_PLUGIN_H

namespace quenzit::channel {

// The base of every plug-in object; the registrar owns the objects and destroys them with itself.
class Plugin {
public:
    virtual ~Plugin() = default;
};

} // namespace quenzit::channel

#endif
