// Stand-in for the pipe-server library that serves the kernel channel inside the client's process.
#if defined(_WIN32)
#  define IPC_BRIDGE_API extern "C" __declspec(dllexport)
#else
#  define IPC_BRIDGE_API extern "C" __attribute__((visibility("default")))
#endif

IPC_BRIDGE_API int initApp() { return 0; }
