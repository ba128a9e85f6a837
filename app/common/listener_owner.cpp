/*
 * Compares the executables found behind a port with one expected path, after bringing both sides
 * to the same path form. The answer is true only when at least one listener was found and none of
 * them differs.
 */
#include "common/listener_owner.h"

#include <QFileInfo>

namespace quenzit {
namespace {

QString canonical(const QString& path)
{
    // canonicalFilePath resolves symbolic links but is empty for a file that does not exist; the
    // absolute path then stands in.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved;
}

} // namespace

bool ProcessListenerCheck::isInstalledService(std::uint16_t port)
{
    const auto executables = loopbackListenerExecutables(port);
    // An empty list has to be refused here, because the loop below would find no mismatch in it
    // and answer true.
    if (!executables || executables->empty())
        return false;
#ifdef _WIN32
    const Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    const QString expected = canonical(serviceExecutable_);
    for (const QString& executable : *executables)
        if (canonical(executable).compare(expected, sensitivity) != 0)
            return false;
    return true;
}

} // namespace quenzit
