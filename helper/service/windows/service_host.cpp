/*
 * Picks the host at compile time, so the caller sees only ServiceHost.
 */
#include "service_host.h"

#ifdef _WIN32
#include "windows_service_host.h"
#else
#include "foreground_host.h"
#endif

#include <string>
#include <vector>

namespace quenzit::helper {

std::unique_ptr<ServiceHost> makeServiceHost(
    [[maybe_unused]] int argc, [[maybe_unused]] char** argv, const char* expectedDigest)
{
#ifdef _WIN32
    // The service reads no command-line options.
    return std::make_unique<WindowsServiceHost>(expectedDigest);
#else
    // argv[0], the program name, is skipped, so argc must be at least 1.
    return std::make_unique<ForegroundHost>(std::vector<std::string>(argv + 1, argv + argc), expectedDigest);
#endif
}

} // namespace quenzit::helper
