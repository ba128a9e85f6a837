#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json_reader.h"
#include "common/text/ordered_text_map.h"
#include "enum/kernel_enums.h"
#include "models/config/dns.h"
#include "models/config/geox_url.h"
#include "models/config/tun.h"

namespace quenzit {

// The user's overrides of the kernel configuration, written with the kernel's own keys and laid
// over every generated configuration. Editing is copying and assigning a field.
struct PatchClashConfig {
    std::int64_t mixedPort = 7890;
    std::int64_t socksPort = 0;
    std::int64_t port = 0;
    std::int64_t redirPort = 0;
    std::int64_t tproxyPort = 0;
    Mode mode = Mode::rule;
    bool allowLan = false;
    LogLevel logLevel = LogLevel::error;
    bool ipv6 = true;
    FindProcessMode findProcessMode = FindProcessMode::always;
    std::int64_t keepAliveInterval = 30;
    bool unifiedDelay = true;
    bool tcpConcurrent = true;
    Tun tun;
    Dns dns;
    GeoXUrl geoXUrl;
    GeodataLoader geodataLoader = GeodataLoader::memconservative;
    // Null lets the configuration generation put in the app's own user agent.
    std::optional<std::string> globalUa;
    ExternalControllerStatus externalController = ExternalControllerStatus::close;
    // Host name to address text; one text may hold several addresses.
    OrderedTextMap hosts;

    bool operator==(const PatchClashConfig&) const = default;

    // Reads the whole record or raises JsonReadError. Faults inside "tun", "dns" and "geox-url"
    // only cost that section, which falls back to its defaults.
    static PatchClashConfig fromJson(const Json& json, const std::string& path = {});
};

// All 20 keys in declaration order, enumerations as kernel texts, "global-ua" null when unset.
Json toJson(const PatchClashConfig& config);

} // namespace quenzit
