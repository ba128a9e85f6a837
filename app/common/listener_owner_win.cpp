/*
 * Lists the executables listening on a port under Windows: it takes a snapshot of the IPv4 TCP
 * listener table with its owning process ids, then turns each matching row into an image path. A
 * single owner that cannot be resolved discards the whole answer, so a returned list covers every
 * matching row.
 */
#ifdef _WIN32

#include "common/listener_owner.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <vector>

namespace quenzit {
namespace {

std::optional<QString> processImage(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return std::nullopt;
    // Windows paths reach at most about 32767 characters in their extended form, so a long image
    // path still fits.
    std::vector<wchar_t> buffer(32768);
    DWORD size = DWORD(buffer.size());
    // `size` goes in as the capacity and comes back as the length without the terminating null,
    // which is what the conversion below relies on.
    const BOOL ok = QueryFullProcessImageNameW(process, 0, buffer.data(), &size);
    CloseHandle(process);
    if (!ok)
        return std::nullopt;
    return QString::fromWCharArray(buffer.data(), int(size));
}

} // namespace

std::optional<std::vector<QString>> loopbackListenerExecutables(std::uint16_t port)
{
    ULONG size = 0;
    std::vector<unsigned char> buffer;
    DWORD status = ERROR_INSUFFICIENT_BUFFER;
    // The first pass offers room for a one-row table. When that is too small, the call stores the
    // needed size in `size` and the next pass allocates it. New listeners can outgrow that size
    // between two calls, hence up to four attempts.
    for (int attempt = 0; attempt < 4 && status == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
        buffer.resize(size ? size : sizeof(MIB_TCPTABLE_OWNER_PID));
        size = ULONG(buffer.size());
        status = GetExtendedTcpTable(buffer.data(), &size, FALSE, AF_INET, TCP_TABLE_OWNER_PID_LISTENER, 0);
    }
    if (status != NO_ERROR)
        return std::nullopt;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
    // The table holds addresses and ports in network byte order, so the loopback constant is
    // converted once here and each row's port is converted back before comparing. INADDR_ANY is
    // zero and reads the same in either order.
    const DWORD loopback = htonl(INADDR_LOOPBACK);
    std::vector<QString> executables;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID& row = table->table[i];
        if (ntohs(u_short(row.dwLocalPort)) != port)
            continue;
        if (row.dwLocalAddr != loopback && row.dwLocalAddr != INADDR_ANY)
            continue;
        auto image = processImage(row.dwOwningPid);
        if (!image)
            return std::nullopt;
        executables.push_back(*image);
    }
    // An empty list means the table was read and nobody listens on the port, unlike nullopt, which
    // means it could not be told.
    return executables;
}

} // namespace quenzit

#endif
