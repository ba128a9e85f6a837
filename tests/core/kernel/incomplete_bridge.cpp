// A pipe-server library that reports the expected hash but lacks the other entry points.
#include "quenzit/ipc_bridge.h"

extern "C" QZ_IPC_BRIDGE_API int32_t ipcBridgeContentHash(void)
{
    return QUENZIT_IPC_BRIDGE_HASH;
}
