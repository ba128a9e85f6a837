// Stand-in for the kernel executable: started with the pipe name as its only argument.
#include "kernel_control.h"
#include "kernel_link.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <pipe name>\n", argc > 0 ? argv[0] : "quenzitCore");
        return 2;
    }
    QCoreApplication application(argc, argv);
    // An unset variable is passed on as an empty text, not as a null pointer.
    const char* setting = std::getenv("QUENZIT_KERNEL_CONTROL");
    quenzit::kernel::KernelControlSource control(setting ? setting : "");
    const auto& start = control.current();
    std::string errorOutput;
    for (const auto& line : start.stderrLines)
        errorOutput += line + '\n';
    std::fwrite(errorOutput.data(), 1, errorOutput.size(), stderr);
    // Flushed before the crash check because std::abort() need not flush stdio buffers, so the
    // requested lines could otherwise be lost.
    std::fflush(stderr);
    if (start.crashAtStart)
        std::abort();

    quenzit::kernel::KernelLink link(QString::fromLocal8Bit(argv[1]), control);
    // The timer fires from the event loop, so even a delay of 0 starts the link only once exec()
    // runs. With neverConnect set, the process enters the loop without starting it.
    if (!start.neverConnect)
        QTimer::singleShot(start.connectDelayMs, &link, [&link] { link.start(); });
    return QCoreApplication::exec();
}
