#include "quenzit/channel.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct QzResponseHandle {
    QzReplyCallback reply = nullptr;
    void* userData = nullptr;
};

struct QzMessenger {
    struct Handler {
        QzMessageCallback callback = nullptr;
        void* userData = nullptr;
    };
    std::map<std::string, Handler, std::less<>> handlers;
    std::set<QzResponseHandle*> pending;
    std::string channelList;
};

struct QzRegistrar {
    QzMessenger* messenger = nullptr;
    std::string pluginName;
};

namespace {
void answer(QzResponseHandle* handle, const uint8_t* reply, size_t size)
{
    if (handle->reply)
        handle->reply(reply, size, handle->userData);
    delete handle;
}
} // namespace

extern "C" {

QzMessenger* QzMessengerCreate(void) { return new QzMessenger; }

void QzMessengerDestroy(QzMessenger* messenger)
{
    if (!messenger)
        return;
    // Every call is answered exactly once, even when its handler never replied.
    auto pending = std::move(messenger->pending);
    for (auto* handle : pending)
        answer(handle, nullptr, 0);
    delete messenger;
}

void QzMessengerSetCallback(QzMessenger* messenger, const char* channel, QzMessageCallback callback,
                            void* user_data)
{
    if (!messenger || !channel)
        return;
    if (callback)
        messenger->handlers[channel] = {callback, user_data};
    else
        messenger->handlers.erase(std::string(channel));
}

int QzMessengerSend(QzMessenger* messenger, const char* channel, const uint8_t* message, size_t size,
                    QzReplyCallback reply, void* user_data)
{
    if (!messenger || !channel)
        return 0;
    auto it = messenger->handlers.find(std::string_view(channel));
    if (it == messenger->handlers.end()) {
        if (reply)
            reply(nullptr, 0, user_data);
        return 0;
    }
    auto* handle = new QzResponseHandle{reply, user_data};
    messenger->pending.insert(handle);
    const auto handler = it->second; // the handler may replace itself while running
    handler.callback(messenger, channel, message, size, handle, handler.userData);
    return 1;
}

void QzMessengerSendResponse(QzMessenger* messenger, QzResponseHandle* handle, const uint8_t* reply,
                             size_t size)
{
    if (!messenger || !handle || messenger->pending.erase(handle) == 0)
        return; // unknown or already answered: a second answer is ignored
    answer(handle, reply, size);
}

size_t QzMessengerPendingResponses(QzMessenger* messenger)
{
    return messenger ? messenger->pending.size() : 0;
}

QzRegistrar* QzRegistrarCreate(QzMessenger* messenger, const char* plugin_name)
{
    return new QzRegistrar{messenger, plugin_name ? plugin_name : ""};
}

void QzRegistrarDestroy(QzRegistrar* registrar) { delete registrar; }

QzMessenger* QzRegistrarGetMessenger(QzRegistrar* registrar)
{
    return registrar ? registrar->messenger : nullptr;
}

const char* QzRegistrarPluginName(QzRegistrar* registrar)
{
    return registrar ? registrar->pluginName.c_str() : "";
}

const char* QzMessengerChannels(QzMessenger* messenger)
{
    if (!messenger)
        return "";
    messenger->channelList.clear();
    for (const auto& [name, handler] : messenger->handlers) {
        if (!messenger->channelList.empty())
            messenger->channelList += '\n';
        messenger->channelList += name;
    }
    return messenger->channelList.c_str();
}

} // extern "C"
