#pragma once

#include <memory>

namespace quenzit::helper {

// The program around the helper service: the Windows service host under the service control
// manager, or, elsewhere, a foreground host that treats SIGTERM as the stop control.
class ServiceHost {
public:
    virtual ~ServiceHost() = default;
    // The process's exit code.
    virtual int run() = 0;
};

// `expectedDigest` is the only kernel digest the service accepts.
std::unique_ptr<ServiceHost> makeServiceHost(int argc, char** argv, const char* expectedDigest);

} // namespace quenzit::helper
