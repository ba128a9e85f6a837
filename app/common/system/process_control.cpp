/*
 * Ends the process in the way its current state allows, and reads the system's major version.
 */
#include "common/system/process_control.h"

#include "common/time/timer_source.h"

#include <QCoreApplication>
#include <QOperatingSystemVersion>
#include <QSysInfo>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace quenzit {

void exitProcess(int code)
{
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0) {
        endTimerCallbacks();
        QCoreApplication::exit(code);
        return;
    }
    std::fflush(nullptr);
    std::exit(code);
}

std::int64_t operatingSystemMajorVersion()
{
    const int major = QOperatingSystemVersion::current().majorVersion();
    // Qt gives a negative number where it knows no version; then a kernel version such as "6.8.0"
    // yields 6.
    if (major >= 0)
        return major;
    return QSysInfo::kernelVersion().section(QLatin1Char('.'), 0, 0).toLongLong();
}

} // namespace quenzit
