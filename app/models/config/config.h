#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/credentials/credential_store.h"
#include "common/json/json_reader.h"
#include "models/config/app_setting_props.h"
#include "models/config/dav_props.h"
#include "models/config/hot_key_action.h"
#include "models/config/network_props.h"
#include "models/config/patch_clash_config.h"
#include "models/config/proxies_style_props.h"
#include "models/config/theme_props.h"
#include "models/config/vpn_props.h"
#include "models/config/window_props.h"
#include "models/profile/rule.h"
#include "models/profile/script.h"

namespace quenzit {

// Every persistent user setting, stored as one JSON object under the preferences key "config".
//
// Saving is two steps: saveDavPassword(config.davProps, credentials) puts the WebDAV password in
// the credential store, and toJson(config) gives the settings text, which never holds it.
struct Config {
    // Exact 64-bit profile id; null when no profile is selected.
    std::optional<std::int64_t> currentProfileId;
    bool overrideDns = false;
    std::vector<HotKeyAction> hotKeyActions;
    AppSettingProps appSettingProps;
    std::optional<DAVProps> davProps;
    NetworkProps networkProps;
    VpnProps vpnProps;
    ThemeProps themeProps;
    ProxiesStyleProps proxiesStyleProps;
    WindowProps windowProps;
    PatchClashConfig patchClashConfig;
    // Legacy lists: read and written back, but nothing acts on them; the running system keeps them
    // empty.
    std::vector<Script> scripts;
    std::vector<Rule> rules;
    std::vector<std::string> excludeSSIDs;
    // Legacy marker: always written false, never acted on.
    bool ipv6Migrated = false;

    bool operator==(const Config&) const = default;

    // Reads a settings object. The application-behaviour and theme sections and the dashboard card
    // list fall back to their defaults on any fault inside them; every other fault raises
    // JsonReadError naming the key.
    static Config fromJson(const Json& json, const CredentialStore& credentials);
    // The same, with null giving the default record. Errors pass to the caller.
    static Config realFromJson(const Json& json, const CredentialStore& credentials);
};

Json toJson(const Config& config);

// Whether stored settings text still carries the WebDAV password of an older layout; the loader
// then saves once right away so that the text loses it.
bool settingsHoldDavPassword(const Json& settings);

} // namespace quenzit
