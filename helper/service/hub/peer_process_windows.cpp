/*
 * Finds the program at the far end of a local IPv4 TCP connection through the system's connection
 * table. The row whose local end is the peer gives the owning process id, and that process gives
 * its image path. A failure at any step returns nullopt, and a success holds exactly one path.
 */
#ifdef _WIN32

#include "caller_check.h"
#include "changing_table.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <vector>

namespace quenzit::helper {

std::optional<std::vector<std::filesystem::path>> peerExecutables(const Endpoint& peer, const Endpoint& local)
{
    const auto buffer = readChangingTable(
        [](unsigned char* data, std::size_t& size) {
            DWORD capacity = static_cast<DWORD>(size);
            const DWORD r
                = GetExtendedTcpTable(data, &capacity, FALSE, AF_INET, TCP_TABLE_OWNER_PID_CONNECTIONS, 0);
            // When the buffer was too small, capacity now holds the size the system needs, so it
            // is handed back through size.
            size = capacity;
            if (r == NO_ERROR)
                return TableRead::done;
            return r == ERROR_INSUFFICIENT_BUFFER ? TableRead::tooSmall : TableRead::failed;
        },
        sizeof(MIB_TCPTABLE_OWNER_PID) + 64 * sizeof(MIB_TCPROW_OWNER_PID));
    if (!buffer)
        return std::nullopt;

    const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer->data());
    DWORD pid = 0;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const auto& row = table->table[i];
        // The table keeps addresses and ports in network byte order, while Endpoint holds them in
        // host order.
        if (row.dwLocalAddr == htonl(peer.address) && row.dwLocalPort == htons(peer.port)
            && row.dwRemoteAddr == htonl(local.address) && row.dwRemotePort == htons(local.port)) {
            pid = row.dwOwningPid;
            break;
        }
    }
    if (pid == 0)
        return std::nullopt;

    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return std::nullopt;
    std::wstring image(32768, L'\0');
    DWORD length = static_cast<DWORD>(image.size());
    const BOOL ok = QueryFullProcessImageNameW(process, 0, image.data(), &length);
    CloseHandle(process);
    if (!ok)
        return std::nullopt;
    // length went in as the buffer's capacity and came back as the characters written, without the
    // terminator.
    image.resize(length);
    return std::vector<std::filesystem::path> {std::filesystem::path(image)};
}

} // namespace quenzit::helper

#endif
