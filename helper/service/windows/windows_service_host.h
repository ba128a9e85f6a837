#pragma once

#ifdef _WIN32

#include "service_host.h"

#include <string>

namespace quenzit::helper {

// Runs under the service control manager: the calling thread becomes the control dispatcher and
// the service entry serves on a runtime of its own. Started any other way it prints "Error: ..."
// and ends with exit code 1.
class WindowsServiceHost final : public ServiceHost {
public:
    explicit WindowsServiceHost(std::string expectedDigest);
    int run() override;
};

} // namespace quenzit::helper

#endif
