// Starts the stand-in pipe server from its library under a name and ends the way it is told, for
// the tests of what a server leaves behind: "stop" stops it and returns, "end" returns with it
// still running, "crash" is killed with it running.
//   pipe_server_run <library> <name> stop|end|crash
#include "quenzit/ipc_bridge.h"

#include <QCoreApplication>
#include <QLibrary>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

using Restart = const char* (*)(const char*, QzIpcFrameCallback, void*);
using Stop = const char* (*)();

void ignoreFrame(void*, const uint8_t*, size_t) { }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: pipe_server_run <library> <name> stop|end|crash\n");
        return 2;
    }
    QLibrary library(QString::fromLocal8Bit(argv[1]));
    const auto restart = reinterpret_cast<Restart>(library.resolve(QZ_IPC_BRIDGE_SYMBOL_RESTART));
    const auto stop = reinterpret_cast<Stop>(library.resolve(QZ_IPC_BRIDGE_SYMBOL_STOP));
    if (!restart || !stop) {
        std::fprintf(stderr, "%s\n", qPrintable(library.errorString()));
        return 3;
    }
    // It returns once the server listens.
    if (const char* error = restart(argv[2], ignoreFrame, nullptr)) {
        std::fprintf(stderr, "%s\n", error);
        return 4;
    }
    const std::string mode = argv[3];
    if (mode == "stop")
        stop();
    else if (mode == "crash")
        std::raise(SIGKILL);
    return 0;
}
