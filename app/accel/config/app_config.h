#pragma once

#include "common/json/json_reader.h"
#include "models/config/user_agent_option.h"

#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// Latest client versions by platform; only the Windows one is kept.
struct AppVersion {
    std::string windows = "0.0.0";

    bool operator==(const AppVersion&) const = default;

    // Raises JsonReadError when `json` is no object or a version is not text.
    static AppVersion fromJson(const Json& json, std::string_view path = "version");
};

Json toJson(const AppVersion& version);

// The remote bootstrap configuration document.
struct AppConfig {
    std::vector<std::string> domain;
    AppVersion version;
    std::string minSupportedVersion;
    std::string download;
    std::string notes;
    std::string imgbbApiKey;
    std::string website;
    std::string invitationWebsite;
    std::string customerServiceType;
    std::string customerServiceToken;
    // Any JSON value, held as its text form; read through the latency getters of the service.
    std::string latencyReductionPct;
    std::string minLatencyThresholdMs;
    std::vector<UserAgentOption> userAgents;

    bool operator==(const AppConfig&) const = default;

    // True when "domain" names at least one account-service address (an entry that is not blank).
    bool hasAddress() const;

    // Raises JsonReadError when a text field holds another kind of value, "domain" is no list or
    // "version" no object.
    static AppConfig fromJson(const Json& json);
};

Json toJson(const AppConfig& config);

} // namespace quenzit
