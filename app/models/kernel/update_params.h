#pragma once

#include "common/json/json_reader.h"
#include "enum/kernel_enums.h"
#include "models/config/tun.h"

#include <cstdint>

namespace quenzit {

// Argument of "updateConfig": the settings the kernel takes while running.
struct UpdateParams {
    Tun tun;
    std::int64_t mixedPort = 0;
    bool allowLan = false;
    FindProcessMode findProcessMode = FindProcessMode::off;
    Mode mode = Mode::rule;
    LogLevel logLevel = LogLevel::info;
    bool ipv6 = false;
    bool tcpConcurrent = false;
    ExternalControllerStatus externalController = ExternalControllerStatus::close;
    bool unifiedDelay = false;

    bool operator==(const UpdateParams&) const = default;
};

// Every key always written, in the kernel's spelling; "tun" as a nested object.
Json toJson(const UpdateParams& params);

} // namespace quenzit
