/*
 * Answers who listens on a port from the system's IPv4 TCP table, which carries the owning process
 * id of each row. The image path is then asked for each matching process. The helper service's id
 * comes separately from the service manager, for listeners whose image cannot be read.
 */
#ifdef _WIN32

#include "common/system/listener_owner.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <vector>

namespace quenzit {
namespace {

std::optional<QString> processImage(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    // A process that may not be opened gives no path; its row is still reported with the process
    // id alone.
    if (!process)
        return std::nullopt;
    std::vector<wchar_t> buffer(32768);
    // Goes in as the buffer's capacity in characters and comes back as the path's length without
    // the ending zero.
    DWORD size = DWORD(buffer.size());
    const BOOL ok = QueryFullProcessImageNameW(process, 0, buffer.data(), &size);
    CloseHandle(process);
    if (!ok)
        return std::nullopt;
    return QString::fromWCharArray(buffer.data(), int(size));
}

} // namespace

std::optional<std::uint32_t> helperServiceProcessId()
{
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager)
        return std::nullopt;
    std::optional<std::uint32_t> pid;
    if (SC_HANDLE service = OpenServiceW(manager, L"quenzitHelperService", SERVICE_QUERY_STATUS)) {
        SERVICE_STATUS_PROCESS status {};
        DWORD needed = 0;
        // The id counts only while the service is in the running state, so one that is starting or
        // stopping gives none.
        if (QueryServiceStatusEx(
                service, SC_STATUS_PROCESS_INFO, reinterpret_cast<LPBYTE>(&status), sizeof status, &needed)
            && status.dwCurrentState == SERVICE_RUNNING && status.dwProcessId != 0)
            pid = status.dwProcessId;
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return pid;
}

std::optional<std::vector<PortListener>> loopbackListeners(std::uint16_t port)
{
    ULONG size = 0;
    std::vector<unsigned char> buffer;
    DWORD status = ERROR_INSUFFICIENT_BUFFER;
    // The first call usually only learns the needed size, which the next one allocates. The table
    // can grow in between, hence up to four tries.
    for (int attempt = 0; attempt < 4 && status == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
        buffer.resize(size ? size : sizeof(MIB_TCPTABLE_OWNER_PID));
        size = ULONG(buffer.size());
        status = GetExtendedTcpTable(buffer.data(), &size, FALSE, AF_INET, TCP_TABLE_OWNER_PID_LISTENER, 0);
    }
    if (status != NO_ERROR)
        return std::nullopt;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
    const DWORD loopback = htonl(INADDR_LOOPBACK);
    std::vector<PortListener> listeners;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID& row = table->table[i];
        // The port sits in network byte order in the low 16 bits: port 80 is stored as 0x5000, and
        // ntohs turns it back.
        if (ntohs(u_short(row.dwLocalPort)) != port)
            continue;
        if (row.dwLocalAddr != loopback && row.dwLocalAddr != INADDR_ANY)
            continue;
        listeners.push_back(PortListener {row.dwOwningPid, processImage(row.dwOwningPid)});
    }
    return listeners;
}

} // namespace quenzit

#endif
