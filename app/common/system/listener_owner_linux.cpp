/*
 * Finds the processes behind a listening port by joining two views of /proc. The socket tables
 * give the inodes of matching listeners, then the descriptor links of each process show who holds
 * those inodes. The result is given only if every inode found a holder; other non-Windows systems
 * report nothing.
 */
#if defined(__linux__)

#include "common/system/listener_owner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <unistd.h>

namespace quenzit {
namespace {

// The link's own text; Qt would resolve "socket:[...]" against the folder.
QString readLink(const QString& path)
{
    char buffer[4096];
    const QByteArray native = QFile::encodeName(path);
    const ssize_t size = ::readlink(native.constData(), buffer, sizeof buffer);
    // readlink does not end the text with a zero, so the returned size sets its length.
    return size > 0 ? QFile::decodeName(QByteArray(buffer, qsizetype(size))) : QString();
}

constexpr const char* kListenState = "0A";

// Socket inodes of listeners on `port` whose local address accepts connections to 127.0.0.1.
QSet<QString> listeningInodes(const QString& table, std::uint16_t port, const QStringList& addresses)
{
    QSet<QString> inodes;
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return inodes;
    file.readLine(); // header
    // The tables print ports as four upper-case hex digits: 80 becomes "0050" and 8080 becomes
    // "1F90".
    const QString wantedPort = QStringLiteral("%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    while (!file.atEnd()) {
        const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...
        if (fields.size() < 10 || fields[3] != QLatin1String(kListenState))
            continue;
        const QStringList local = fields[1].split(QLatin1Char(':'));
        if (local.size() != 2 || local[1].toUpper() != wantedPort || !addresses.contains(local[0].toUpper()))
            continue;
        inodes.insert(fields[9]);
    }
    return inodes;
}

} // namespace

std::optional<std::uint32_t> helperServiceProcessId()
{
    return std::nullopt;
}

std::optional<std::vector<PortListener>> loopbackListeners(std::uint16_t port)
{
    // Addresses as the kernel prints them: 32-bit words in host (little-endian) order.
    QSet<QString> inodes = listeningInodes(
        QStringLiteral("/proc/net/tcp"), port, {QStringLiteral("0100007F"), QStringLiteral("00000000")});
    inodes.unite(listeningInodes(QStringLiteral("/proc/net/tcp6"), port,
        {QStringLiteral("00000000000000000000000000000000"),
            QStringLiteral("0000000000000000FFFF00000100007F")}));
    // An empty list means that no listener was found, which differs from nullopt, where the owner
    // is unknown.
    if (inodes.isEmpty())
        return std::vector<PortListener> {};

    QSet<QString> found;
    std::vector<PortListener> listeners;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        bool holds = false;
        // Links to sockets point at no real file, and QDir lists such broken links only with the
        // System filter.
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = readLink(fds.filePath(fd));
            if (target.startsWith(QLatin1String("socket:[")) && target.endsWith(QLatin1Char(']'))) {
                // Cuts off the 8 characters of "socket:[" and the closing bracket:
                // "socket:[12345]" has 14 characters, so 14 - 9 = 5 remain, "12345".
                const QString inode = target.mid(8, target.size() - 9);
                if (inodes.contains(inode)) {
                    found.insert(inode);
                    holds = true;
                }
            }
        }
        if (!holds)
            continue;
        PortListener listener {pid.toUInt(), {}};
        // When the link cannot be read the process is still listed, with no executable, and the
        // caller must identify it by its id.
        if (const QString exe = readLink(proc.filePath(pid + QStringLiteral("/exe"))); !exe.isEmpty())
            listener.executable = exe;
        listeners.push_back(listener);
    }
    // A listener whose process we may not look into stays unidentified.
    if (found.size() != inodes.size())
        return std::nullopt;
    return listeners;
}

} // namespace quenzit

#elif !defined(_WIN32)

#include "common/system/listener_owner.h"

namespace quenzit {
std::optional<std::vector<PortListener>> loopbackListeners(std::uint16_t)
{
    return std::nullopt;
}
std::optional<std::uint32_t> helperServiceProcessId()
{
    return std::nullopt;
}
} // namespace quenzit

#endif
