#pragma once

#include "common/diagnostics/diagnostic_facts.h"

#include <stdexcept>

namespace quenzit::testkit {

// Fixed facts; the device and network readings fail on request.
struct FakeDiagnosticFacts final : DiagnosticFacts {
    bool deviceFails = false;
    bool networkFails = false;

    DiagnosticPackageInfo package() const override { return {"quenzit", "com.example.app", "1.2.3", "45"}; }
    DiagnosticPlatformInfo platform() const override
    {
        return {"Windows 11\tPro", "zh_CN", "Asia/Shanghai", 480, "quenzit.exe", "DESKTOP-1234"};
    }
    DiagnosticDeviceInfo device() const override
    {
        if (deviceFails)
            throw std::runtime_error("device\nregistry  denied");
        return {"Windows 11 Pro", "23H2", "22631", "WS", 8, 16384};
    }
    DiagnosticNetworkInfo network() const override
    {
        if (networkFails)
            throw std::runtime_error("no backend");
        return {{"wifi", "vpn"}, true, true, false};
    }
    DiagnosticRuntimeInfo runtime() const override { return {"qtVersion", "6.4.2", 8}; }
    DiagnosticAccountInfo account() const override { return {" https://api.example.com ", true, false}; }
};

} // namespace quenzit::testkit
