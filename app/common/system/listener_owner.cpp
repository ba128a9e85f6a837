/*
 * Compares the executable of each process listening on the port with the expected one, falling
 * back to the service manager's process id where the image is unknown. A single mismatch, an
 * unknown listener list or an empty one gives false.
 */
#include "common/system/listener_owner.h"

#include <QFileInfo>

namespace quenzit {
namespace {

QString canonical(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved;
}

} // namespace

bool ProcessListenerCheck::isInstalledService(std::uint16_t port)
{
    const auto listeners = loopbackListeners(port);
    if (!listeners || listeners->empty())
        return false;
#ifdef _WIN32
    const Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    const QString expected = canonical(serviceExecutable_);
    // The outer optional tells whether the question was asked, the inner one holds the answer, so
    // a "none" answer is remembered too.
    std::optional<std::optional<std::uint32_t>> servicePid; // asked at most once
    for (const PortListener& listener : *listeners) {
        if (listener.executable) {
            if (canonical(*listener.executable).compare(expected, sensitivity) != 0)
                return false;
            continue;
        }
        if (!servicePid)
            servicePid = helperServiceProcessId();
        if (!*servicePid || **servicePid != listener.processId)
            return false;
    }
    return true;
}

} // namespace quenzit
