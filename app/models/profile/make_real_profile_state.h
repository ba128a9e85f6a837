#pragma once

#include "common/json/json_reader.h"
#include "models/config/patch_clash_config.h"
#include "models/profile/proxy_group.h"
#include "models/profile/rule.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenzit {

// The complete input of the background task that writes the kernel configuration. It is copied
// whole into the worker, so it holds plain values only.
struct MakeRealProfileState {
    // The kernel's home folder, against which it reads relative paths.
    std::string homePath;
    std::string profilesPath;
    std::int64_t profileId = 0;
    Json rawConfig = Json::object(); // the kernel's parse of the profile, after its script
    PatchClashConfig realPatchConfig; // with the TUN section in force for the route mode
    bool overrideDns = false;
    bool appendSystemDns = false;
    std::vector<ProxyGroup> proxyGroups; // custom profiles only
    std::vector<Rule> rules; // custom profiles only
    std::vector<Rule> addedRules; // standard profiles only
    std::string defaultUA;
    // The app's external-controller secret, written whether the controller is open or closed: a
    // live update can open it without a new configuration. Empty: the profile's secret is
    // dropped. Never printed.
    std::string externalControllerSecret;

    bool operator==(const MakeRealProfileState&) const = default;
};

std::string toString(const MakeRealProfileState& state);

} // namespace quenzit
