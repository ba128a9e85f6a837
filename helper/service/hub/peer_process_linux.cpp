/*
 * Finds which programs hold the far end of a local TCP connection by reading /proc. Both endpoints
 * are formatted the way the kernel prints them and looked up in the IPv4 table, then in the IPv6
 * one, to get the socket's inode. The descriptors of the numbered processes are then searched for
 * links to that inode, and the holders' executables are collected. No matching socket, or no
 * holder, gives nullopt.
 */
#ifndef _WIN32

#include "caller_check.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace quenzit::helper {

namespace {

// The kernel prints an address as the words of its network-order bytes, each word in host order.
std::string procAddress4(std::uint32_t hostOrder)
{
    const std::uint32_t net = htonl(hostOrder);
    std::uint32_t word;
    std::memcpy(&word, &net, sizeof word);
    char out[9];
    std::snprintf(out, sizeof out, "%08X", word);
    return out;
}

std::string procAddress6Mapped(std::uint32_t hostOrder)
{
    // ::ffff:a.b.c.d — the first two words are zero, the third holds 0000ffff in network order.
    unsigned char bytes[16] = {};
    bytes[10] = 0xFF;
    bytes[11] = 0xFF;
    const std::uint32_t net = htonl(hostOrder);
    std::memcpy(bytes + 12, &net, 4);
    std::string out;
    for (int w = 0; w < 4; ++w) {
        std::uint32_t word;
        std::memcpy(&word, bytes + w * 4, 4);
        char part[9];
        std::snprintf(part, sizeof part, "%08X", word);
        out += part;
    }
    return out;
}

std::string procEndpoint(const std::string& address, std::uint16_t port)
{
    // Four hexadecimal digits and the terminator fill this exactly; port 47890 becomes BB12.
    char p[5];
    std::snprintf(p, sizeof p, "%04X", port);
    return address + ":" + p;
}

// The inode of the socket whose local end is `peer` and remote end is `local`, or 0.
unsigned long findSocketInode(const char* table, const std::string& peer, const std::string& local)
{
    std::ifstream in(table);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, localAddress, remoteAddress, state, queues, timer, retransmits, uid, timeout;
        unsigned long inode = 0;
        fields >> slot >> localAddress >> remoteAddress >> state >> queues >> timer >> retransmits >> uid
            >> timeout >> inode;
        // Both ends of a loopback connection are listed, so the order matters: the service's own
        // socket shows the two endpoints swapped and does not match.
        if (fields && localAddress == peer && remoteAddress == local)
            return inode;
    }
    return 0;
}

} // namespace

std::optional<std::vector<std::filesystem::path>> peerExecutables(const Endpoint& peer, const Endpoint& local)
{
    unsigned long inode
        = findSocketInode("/proc/net/tcp", procEndpoint(procAddress4(peer.address), peer.port),
            procEndpoint(procAddress4(local.address), local.port));
    if (inode == 0) {
        inode = findSocketInode("/proc/net/tcp6", procEndpoint(procAddress6Mapped(peer.address), peer.port),
            procEndpoint(procAddress6Mapped(local.address), local.port));
    }
    if (inode == 0)
        return std::nullopt;

    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    // Processes can share one socket, for example after a fork, so the search goes on past the
    // first holder.
    std::vector<std::filesystem::path> holders;
    std::error_code ec;
    for (const auto& process : std::filesystem::directory_iterator("/proc", ec)) {
        const auto name = process.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end during the walk; with an error code, a vanished fd directory gives an
        // empty loop instead of an exception.
        std::error_code fdError;
        bool holds = false;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", fdError)) {
            std::error_code linkError;
            if (std::filesystem::read_symlink(fd.path(), linkError).native() == wanted) {
                holds = true;
                break;
            }
        }
        if (!holds)
            continue;
        std::error_code exeError;
        auto exe = std::filesystem::read_symlink(process.path() / "exe", exeError);
        // A holder we cannot identify must not let the caller through.
        holders.push_back(exeError ? std::filesystem::path() : exe);
    }
    if (holders.empty())
        return std::nullopt;
    return holders;
}

} // namespace quenzit::helper

#endif
