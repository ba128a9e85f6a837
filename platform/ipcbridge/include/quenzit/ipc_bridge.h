// Plain C interface of the pipe-server library that serves the kernel channel inside the client's
// process. The app loads the library by name and resolves these symbols; nothing else is shared.
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(QZ_IPC_BRIDGE_BUILDING)
#define QZ_IPC_BRIDGE_API __declspec(dllexport)
#else
#define QZ_IPC_BRIDGE_API __declspec(dllimport)
#endif
#else
#define QZ_IPC_BRIDGE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Frame types: the first byte of every frame handed to the frame callback.
enum QzIpcFrameType {
    QzIpcFrameReady = 0,
    QzIpcFrameConnected = 1,
    QzIpcFrameDisconnected = 2,
    QzIpcFrameData = 3,
    QzIpcFrameError = 4,
};

// Receives one frame. Called on one of the library's own threads, never concurrently with itself;
// the bytes are valid only during the call.
typedef void (*QzIpcFrameCallback)(void* context, const uint8_t* frame, size_t size);

// Content hash of this build of the library; the app refuses a library whose hash differs from
// the one it was built against.
QZ_IPC_BRIDGE_API int32_t ipcBridgeContentHash(void);

// Prepares the library; called once after loading. Returns null on success, else an error text.
QZ_IPC_BRIDGE_API const char* initApp(void);

// (Re)starts the pipe server under `pipeName` (UTF-8) and routes every frame to `callback`.
// Returns null once the server thread is running (the ready frame follows once it listens),
// else an error text that stays valid until the next call from the same thread.
QZ_IPC_BRIDGE_API const char* restartIpcServer(
    const char* pipeName, QzIpcFrameCallback callback, void* context);

// Hands one UTF-8 JSON message to the connected kernel without waiting for the write. Returns
// null once the bytes are handed over, else an error text (no server, no kernel connected).
QZ_IPC_BRIDGE_API const char* sendIpcMessage(const uint8_t* message, size_t size);

// Stops the server; no frame is delivered after it returns. Returns null, or an error text.
QZ_IPC_BRIDGE_API const char* stopIpcServer(void);

// Symbol names the app resolves.
#define QZ_IPC_BRIDGE_SYMBOL_HASH "ipcBridgeContentHash"
#define QZ_IPC_BRIDGE_SYMBOL_INIT "initApp"
#define QZ_IPC_BRIDGE_SYMBOL_RESTART "restartIpcServer"
#define QZ_IPC_BRIDGE_SYMBOL_SEND "sendIpcMessage"
#define QZ_IPC_BRIDGE_SYMBOL_STOP "stopIpcServer"

// Wire format between the library and the kernel (ours): every message in either direction is a
// 4-byte big-endian length followed by that many bytes of UTF-8 JSON.
#define QZ_IPC_WIRE_HEADER_SIZE 4
#define QZ_IPC_WIRE_MAX_MESSAGE (256u * 1024u * 1024u)

#ifdef __cplusplus
}
#endif
