/*
 * Decides whether a connection's other end belongs to the configured client by comparing
 * executable paths. The client path is normalised once at construction, and every holder's path
 * goes through the same function before samePath compares the two. The remaining functions find
 * the running executable and resolve relative settings against its folder.
 */
#include "caller_check.h"

#include <system_error>

#ifdef _WIN32
#include "wide_text.h"
#include <windows.h>
#endif

namespace quenzit::helper {

namespace {

bool samePath(const std::filesystem::path& a, const std::filesystem::path& b)
{
#ifdef _WIN32
    // Windows paths compare without regard to letter case.
    const auto& x = a.native();
    const auto& y = b.native();
    return CompareStringOrdinal(
               x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE)
        == CSTR_EQUAL;
#else
    return a == b;
#endif
}

std::filesystem::path normalised(const std::filesystem::path& p)
{
    std::error_code ec;
    // Resolves links in the part of the path that exists; on an error the purely textual form is
    // used instead.
    auto canonical = std::filesystem::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : canonical;
}

} // namespace

ProcessCallerCheck::ProcessCallerCheck(std::filesystem::path clientExecutable)
    : client_(normalised(clientExecutable))
{ }

bool ProcessCallerCheck::isClient(const Endpoint& peer, const Endpoint& local)
{
    const auto holders = peerExecutables(peer, local);
    // Without this check an empty list would pass the loop below and be accepted.
    if (!holders || holders->empty())
        return false;
    for (const auto& exe : *holders) {
        if (!samePath(normalised(exe), client_))
            return false;
    }
    return true;
}

std::filesystem::path resolveBesideService(const std::filesystem::path& configured)
{
    if (configured.is_absolute())
        return configured;
    return ownExecutable().parent_path() / configured;
}

std::filesystem::path ownExecutable()
{
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        // A cut-off path makes the call return the full buffer size, so only a smaller count is
        // complete; the buffer grows from 260 to 520, 1040 and so on.
        if (n < buffer.size()) {
            buffer.resize(n);
            return std::filesystem::path(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
#endif
}

} // namespace quenzit::helper
