#pragma once

#include "common/json/json_reader.h"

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

// One user-agent choice for subscription downloads.
struct UserAgentOption {
    std::string label;
    std::string value;

    bool operator==(const UserAgentOption&) const = default;

    // The options of a "userAgents" value: a value that is no list gives none; elements that are
    // not objects, and options whose trimmed label or value is empty, are dropped.
    static std::vector<UserAgentOption> listFromJson(const Json& json);
};

Json toJson(const UserAgentOption& option);

// The label of the first option carrying `value` exactly, else `value` itself.
std::string userAgentLabelIn(const std::vector<UserAgentOption>& options, std::string_view value);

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

// The text form of a JSON value as the document's producer would print it: a text as it stands,
// anything else as its JSON text.
std::string jsonValueText(const Json& value);

} // namespace quenzit
