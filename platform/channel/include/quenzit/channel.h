// Binary messenger and plug-in registrar shared by the runner, the app library and the plug-ins.
// A plain C interface so that plug-ins built by another compiler can still be loaded.
// Everything here runs on the UI thread; nothing is locked.
#ifndef QUENZIT_CHANNEL_H
#define QUENZIT_CHANNEL_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(QZ_CHANNEL_BUILDING)
#    define QZ_CHANNEL_API __declspec(dllexport)
#  else
#    define QZ_CHANNEL_API __declspec(dllimport)
#  endif
#else
#  define QZ_CHANNEL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QzMessenger QzMessenger;
typedef struct QzRegistrar QzRegistrar;
// One incoming message awaiting its reply. It is released by QzMessengerSendResponse, which must be
// called exactly once; a handle dropped without a reply is answered with an empty reply
// (not implemented) when the messenger is destroyed.
typedef struct QzResponseHandle QzResponseHandle;

typedef void (*QzMessageCallback)(QzMessenger* messenger, const char* channel, const uint8_t* message,
                                  size_t size, QzResponseHandle* handle, void* user_data);
// A reply of size 0 means the receiver did not implement the message.
typedef void (*QzReplyCallback)(const uint8_t* reply, size_t size, void* user_data);

QZ_CHANNEL_API QzMessenger* QzMessengerCreate(void);
QZ_CHANNEL_API void QzMessengerDestroy(QzMessenger* messenger);

// Installs (or, with a null callback, removes) the handler of one channel.
QZ_CHANNEL_API void QzMessengerSetCallback(QzMessenger* messenger, const char* channel,
                                           QzMessageCallback callback, void* user_data);
// Delivers a message to the channel's handler. Returns 0 when no handler is installed, in which
// case the reply callback is called at once with an empty reply.
QZ_CHANNEL_API int QzMessengerSend(QzMessenger* messenger, const char* channel, const uint8_t* message,
                                   size_t size, QzReplyCallback reply, void* user_data);
QZ_CHANNEL_API void QzMessengerSendResponse(QzMessenger* messenger, QzResponseHandle* handle,
                                            const uint8_t* reply, size_t size);
// Number of incoming messages still waiting for their reply.
QZ_CHANNEL_API size_t QzMessengerPendingResponses(QzMessenger* messenger);

QZ_CHANNEL_API QzRegistrar* QzRegistrarCreate(QzMessenger* messenger, const char* plugin_name);
QZ_CHANNEL_API void QzRegistrarDestroy(QzRegistrar* registrar);
QZ_CHANNEL_API QzMessenger* QzRegistrarGetMessenger(QzRegistrar* registrar);
QZ_CHANNEL_API const char* QzRegistrarPluginName(QzRegistrar* registrar);

// The channel names that currently have a handler, joined by '\n' (for diagnostics).
// The text stays valid until the next call on the same messenger.
QZ_CHANNEL_API const char* QzMessengerChannels(QzMessenger* messenger);

#ifdef __cplusplus
}
#endif

#endif
