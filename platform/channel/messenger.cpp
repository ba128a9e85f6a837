/*
 * Carries messages between the two ends of a pair and brings each reply back to its sender.
 * QzMessengerSend finds the handler in the other end's map, files the reply callback under a
 * serial number and runs the handler at once, on the caller's stack; QzMessengerSendResponse finds
 * the callback again by that number, then or later. Both ends live inside one reference-counted
 * QzLink, which also holds the waiting replies. The registrar functions keep a plug-in's objects
 * together with a reference to the messenger. Nothing here locks, so calls on one pair must not
 * run concurrently.
 */
#include "quenzit/channel.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct QzLink;

// One end of a pair. It is stored in QzLink::ends and freed with the link, not on its own.
struct QzMessenger {
    struct Handler {
        QzMessageCallback callback = nullptr;
        void* userData = nullptr;
    };
    QzLink* link = nullptr;
    int side = 0;
    // std::less<> lets find() take a string_view, so a lookup builds no std::string.
    std::map<std::string, Handler, std::less<>> handlers;
    // Backs the pointer that QzMessengerChannels returns; the next call for the same end
    // overwrites it.
    std::string channelList;
};

// The shared state of a pair. It is reference-counted so that objects which outlive the runner's
// teardown (the static channel holder of a plug-in) can still call in harmlessly.
struct QzLink {
    struct Pending {
        QzReplyCallback reply = nullptr;
        void* userData = nullptr;
    };
    QzMessenger ends[2];
    // One count for the whole pair, whichever end is retained. The initial 1 is the creator's and
    // is given up in QzMessengerDestroy.
    size_t references = 1;
    bool closed = false;
    bool creatorReleased = false;
    // Starts at 1 because serial 0 would become a null handle, which QzMessengerSendResponse
    // refuses.
    uint64_t nextSerial = 1;
    std::map<uint64_t, Pending> pending;
};

struct QzRegistrar {
    QzMessenger* messenger = nullptr;
    std::string pluginName;
    std::vector<std::pair<void*, QzPluginDestroy>> plugins;
};

namespace {

// A response handle is the serial number of its message, never dereferenced and never reused.
QzResponseHandle* handleOf(uint64_t serial)
{
    return reinterpret_cast<QzResponseHandle*>(static_cast<uintptr_t>(serial));
}

uint64_t serialOf(QzResponseHandle* handle)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
}

void answerEmpty(QzReplyCallback reply, void* userData)
{
    if (reply)
        reply(nullptr, 0, userData);
}

} // namespace

extern "C" {

QzMessenger* QzMessengerCreate(void)
{
    auto* link = new QzLink;
    for (int side = 0; side < 2; ++side) {
        link->ends[side].link = link;
        link->ends[side].side = side;
    }
    return &link->ends[0];
}

QzMessenger* QzMessengerPeer(QzMessenger* messenger)
{
    return messenger ? &messenger->link->ends[1 - messenger->side] : nullptr;
}

void QzMessengerRetain(QzMessenger* messenger)
{
    if (messenger)
        ++messenger->link->references;
}

void QzMessengerRelease(QzMessenger* messenger)
{
    if (!messenger)
        return;
    QzLink* link = messenger->link;
    if (--link->references == 0)
        delete link;
}

void QzMessengerDestroy(QzMessenger* messenger)
{
    if (!messenger)
        return;
    QzLink* link = messenger->link;
    if (link->creatorReleased)
        return;
    link->creatorReleased = true;
    // Closed before the callbacks below run, so a send from inside one is answered empty at once
    // instead of adding a new pending entry.
    link->closed = true;
    for (auto& end : link->ends)
        end.handlers.clear();
    // Every message is answered exactly once, even when its handler never replied. A reply callback
    // may call back in, so the link stays alive until the last answer is out.
    ++link->references;
    // Moved out first: a callback that answers another waiting handle finds nothing, so the loop
    // is not disturbed and no reply goes out twice.
    auto pending = std::move(link->pending);
    link->pending.clear();
    for (auto& [serial, waiting] : pending)
        answerEmpty(waiting.reply, waiting.userData);
    QzMessengerRelease(messenger); // the one taken above
    QzMessengerRelease(messenger); // the creator's
}

void QzMessengerSetCallback(
    QzMessenger* messenger, const char* channel, QzMessageCallback callback, void* user_data)
{
    if (!messenger || !channel || messenger->link->closed)
        return;
    // A null callback removes whatever handler the channel has; QzMessengerClearCallback compares
    // user_data first.
    if (callback)
        messenger->handlers[channel] = {callback, user_data};
    else if (auto it = messenger->handlers.find(std::string_view(channel)); it != messenger->handlers.end())
        messenger->handlers.erase(it);
}

void QzMessengerClearCallback(QzMessenger* messenger, const char* channel, void* user_data)
{
    if (!messenger || !channel)
        return;
    auto it = messenger->handlers.find(std::string_view(channel));
    if (it != messenger->handlers.end() && it->second.userData == user_data)
        messenger->handlers.erase(it);
}

int QzMessengerSend(QzMessenger* messenger, const char* channel, const uint8_t* message, size_t size,
    QzReplyCallback reply, void* user_data)
{
    if (!messenger || !channel || messenger->link->closed) {
        answerEmpty(reply, user_data);
        return 0;
    }
    QzLink* link = messenger->link;
    QzMessenger* receiver = &link->ends[1 - messenger->side];
    auto it = receiver->handlers.find(std::string_view(channel));
    if (it == receiver->handlers.end()) {
        answerEmpty(reply, user_data);
        return 0;
    }
    const uint64_t serial = link->nextSerial++;
    // Filed before the handler runs, since the handler may answer before it returns.
    link->pending[serial] = {reply, user_data};
    const auto handler = it->second; // the handler may replace itself while running
    ++link->references; // and the pair may be destroyed from inside it
    handler.callback(receiver, channel, message, size, handleOf(serial), handler.userData);
    QzMessengerRelease(messenger);
    return 1;
}

void QzMessengerSendResponse(
    QzMessenger* messenger, QzResponseHandle* handle, const uint8_t* reply, size_t size)
{
    if (!messenger || !handle)
        return;
    QzLink* link = messenger->link;
    auto it = link->pending.find(serialOf(handle));
    if (it == link->pending.end())
        return; // unknown or already answered: a second answer is ignored
    // Copied and erased before the call, so answering the same handle again from inside finds
    // nothing. The link is not touched after the callback, which may free it.
    const auto waiting = it->second;
    link->pending.erase(it);
    // A null pointer or a zero size turns into both, giving the sender one form of empty reply.
    if (waiting.reply)
        waiting.reply(size ? reply : nullptr, reply ? size : 0, waiting.userData);
}

size_t QzMessengerPendingResponses(QzMessenger* messenger)
{
    return messenger ? messenger->link->pending.size() : 0;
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

QzRegistrar* QzRegistrarCreate(QzMessenger* messenger, const char* plugin_name)
{
    QzMessengerRetain(messenger);
    return new QzRegistrar {messenger, plugin_name ? plugin_name : "", {}};
}

void QzRegistrarDestroy(QzRegistrar* registrar)
{
    if (!registrar)
        return;
    while (!registrar->plugins.empty()) {
        // The last plug-in added goes first, and its entry leaves the list before its destroy
        // function runs.
        auto [plugin, destroy] = registrar->plugins.back();
        registrar->plugins.pop_back();
        if (destroy)
            destroy(plugin);
    }
    // Released after the plug-ins, whose destructors may still use the messenger.
    QzMessengerRelease(registrar->messenger);
    delete registrar;
}

QzMessenger* QzRegistrarGetMessenger(QzRegistrar* registrar)
{
    return registrar ? registrar->messenger : nullptr;
}

const char* QzRegistrarPluginName(QzRegistrar* registrar)
{
    return registrar ? registrar->pluginName.c_str() : "";
}

void QzRegistrarAddPlugin(QzRegistrar* registrar, void* plugin, QzPluginDestroy destroy)
{
    if (!registrar) {
        if (destroy)
            destroy(plugin); // nobody could own it
        return;
    }
    registrar->plugins.emplace_back(plugin, destroy);
}

} // extern "C"
