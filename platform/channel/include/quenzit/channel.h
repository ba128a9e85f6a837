// Binary messenger and plug-in registrar shared by the runner, the app library and the plug-ins.
// A plain C interface so that plug-ins built by another compiler can still be loaded.
// Everything here runs on the UI thread; nothing is locked.
//
// A messenger is one end of a connected pair: the runner creates the pair, hands the plug-in end
// to every plug-in's registrar and the other end to the app. A message sent on one end reaches the
// handler that the other end installed for that channel, so the app and a plug-in may both handle
// the same channel name (calls from the app to the plug-in, messages from the plug-in to the app).
// Delivery is synchronous: the handler runs inside QzMessengerSend, and so does the reply callback
// when the handler answers before returning.
#ifndef QUENZIT_CHANNEL_H
#define QUENZIT_CHANNEL_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(QZ_CHANNEL_BUILDING)
#define QZ_CHANNEL_API __declspec(dllexport)
#else
#define QZ_CHANNEL_API __declspec(dllimport)
#endif
#else
#define QZ_CHANNEL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QzMessenger QzMessenger;
typedef struct QzRegistrar QzRegistrar;
// One incoming message awaiting its reply. It is released by QzMessengerSendResponse, which must be
// called exactly once; a handle still unanswered when the messenger is destroyed is answered then
// with an empty reply (not implemented). Handles are never reused, so a late or second answer is
// recognised and ignored.
typedef struct QzResponseHandle QzResponseHandle;

typedef void (*QzMessageCallback)(QzMessenger* messenger, const char* channel, const uint8_t* message,
    size_t size, QzResponseHandle* handle, void* user_data);
// A reply of size 0 means the receiver did not implement the message.
typedef void (*QzReplyCallback)(const uint8_t* reply, size_t size, void* user_data);
typedef void (*QzPluginDestroy)(void* plugin);

// Creates a connected pair and returns its plug-in end; QzMessengerPeer gives the app end.
QZ_CHANNEL_API QzMessenger* QzMessengerCreate(void);
// The other end of the pair.
QZ_CHANNEL_API QzMessenger* QzMessengerPeer(QzMessenger* messenger);
// Closes the pair (either end may be given): every message still waiting is answered with an
// empty reply, every handler is dropped, and later sends are answered empty at once. The memory
// stays until the last QzMessengerRelease, so holders of a reference may still call in safely.
QZ_CHANNEL_API void QzMessengerDestroy(QzMessenger* messenger);
QZ_CHANNEL_API void QzMessengerRetain(QzMessenger* messenger);
QZ_CHANNEL_API void QzMessengerRelease(QzMessenger* messenger);

// Installs (or, with a null callback, removes) this end's handler of one channel.
QZ_CHANNEL_API void QzMessengerSetCallback(
    QzMessenger* messenger, const char* channel, QzMessageCallback callback, void* user_data);
// Removes this end's handler of the channel only when it was installed with this user_data, so an
// owner going away never removes the handler of its successor.
QZ_CHANNEL_API void QzMessengerClearCallback(QzMessenger* messenger, const char* channel, void* user_data);
// Delivers a message to the peer's handler of the channel. Returns 0 when there is none, in which
// case the reply callback is called at once with an empty reply.
QZ_CHANNEL_API int QzMessengerSend(QzMessenger* messenger, const char* channel, const uint8_t* message,
    size_t size, QzReplyCallback reply, void* user_data);
QZ_CHANNEL_API void QzMessengerSendResponse(
    QzMessenger* messenger, QzResponseHandle* handle, const uint8_t* reply, size_t size);
// Number of messages of the pair still waiting for their reply.
QZ_CHANNEL_API size_t QzMessengerPendingResponses(QzMessenger* messenger);
// The channel names that currently have a handler on this end, joined by '\n' (for diagnostics).
// The text stays valid until the next call on the same messenger.
QZ_CHANNEL_API const char* QzMessengerChannels(QzMessenger* messenger);

QZ_CHANNEL_API QzRegistrar* QzRegistrarCreate(QzMessenger* messenger, const char* plugin_name);
// Destroys the plug-in objects handed over (last first), then the registrar. Destroy the messenger
// first, so that no message can reach a plug-in that is gone.
QZ_CHANNEL_API void QzRegistrarDestroy(QzRegistrar* registrar);
QZ_CHANNEL_API QzMessenger* QzRegistrarGetMessenger(QzRegistrar* registrar);
QZ_CHANNEL_API const char* QzRegistrarPluginName(QzRegistrar* registrar);
// Hands a plug-in object to the registrar, which owns it from then on.
QZ_CHANNEL_API void QzRegistrarAddPlugin(QzRegistrar* registrar, void* plugin, QzPluginDestroy destroy);

#ifdef __cplusplus
}
#endif

#endif
