/*
 * Carries SIGTERM and SIGINT into the event loop: the handler writes a byte to one end of a socket
 * pair, and a notifier on the other emits quitRequested; on Windows nothing is hooked.
 */
#include "main/unix_signal_quit.h"

#if !defined(_WIN32)
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace quenzit {

#if defined(_WIN32)

UnixSignalQuit::UnixSignalQuit(QObject* parent)
    : QObject(parent)
{ }
UnixSignalQuit::~UnixSignalQuit() = default;

#else

namespace {
int signalFds[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(signalFds[0], &byte, 1);
}
} // namespace

UnixSignalQuit::UnixSignalQuit(QObject* parent)
    : QObject(parent)
{
    // Without the pair no handler is installed, so both signals keep their earlier effect.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalFds) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalFds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] auto got = ::read(signalFds[1], &byte, 1);
        emit quitRequested();
    });
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

UnixSignalQuit::~UnixSignalQuit()
{
    // The default actions return before the descriptors close, so a late signal cannot write to a
    // closed or reused one.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    ::close(signalFds[0]);
    ::close(signalFds[1]);
    signalFds[0] = signalFds[1] = -1;
}

#endif

} // namespace quenzit
