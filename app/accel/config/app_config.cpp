/*
 * Converts the bootstrap configuration between JSON and its structs. Reading goes through
 * JsonReader, so a wrong kind of value ends the whole conversion with an error instead of leaving
 * a half-filled result. Keys that are only checked are not stored, so toJson() does not write them
 * back.
 */
#include "accel/config/app_config.h"

#include <algorithm>

namespace quenzit {

namespace {

// Reads a text member that the document may leave out, or hold a value the app ignores.
void checkIgnoredText(const JsonReader& reader, std::string_view key)
{
    (void)reader.optionalText(key);
}

std::string trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    // Without this return, an all-blank text would pass npos to substr(), which throws.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

AppVersion AppVersion::fromJson(const Json& json, std::string_view path)
{
    const JsonReader reader(json, std::string(path));
    AppVersion version;
    // The member's initial "0.0.0" doubles as the value for a missing key.
    version.windows = reader.text("windows", version.windows);
    checkIgnoredText(reader, "macos");
    checkIgnoredText(reader, "android");
    return version;
}

Json toJson(const AppVersion& version)
{
    // The inner braces are one key and value pair. With a single pair of braces the result would
    // be an array of two texts.
    return Json {{"windows", version.windows}};
}

// Trimming serves the test only; the entries stay as received. {" ", ""} gives false, {" ", "a"}
// gives true.
bool AppConfig::hasAddress() const
{
    return std::any_of(
        domain.begin(), domain.end(), [](const std::string& entry) { return !trimmed(entry).empty(); });
}

AppConfig AppConfig::fromJson(const Json& json)
{
    const JsonReader reader(json);
    AppConfig config;
    config.domain = reader.list<std::string>(
        "domain", [](const Json& element, const std::string&) { return jsonValueText(element); });
    // A document without the key keeps the default AppVersion. The path is handed on so that an
    // error can name the nested place.
    if (const auto version = reader.find("version"))
        config.version = AppVersion::fromJson(*version, reader.keyPath("version"));
    // Missing texts become empty, which AppConfigService reads as "not set": no minimum version,
    // no customer service.
    config.minSupportedVersion = reader.text("minSupportedVersion", {});
    config.download = reader.text("download", {});
    config.notes = reader.text("notes", {});
    config.imgbbApiKey = reader.text("imgbbApiKey", {});
    config.website = reader.text("website", {});
    config.invitationWebsite = reader.text("invitationWebsite", {});
    config.customerServiceType = reader.text("customerServiceType", {});
    config.customerServiceToken = reader.text("customerServiceToken", {});
    // Read around the text check, since these two may be of any JSON kind. Whether they are usable
    // numbers is decided later, in the service's latency getters.
    config.latencyReductionPct = jsonMemberText(json, "latencyReductionPct");
    config.minLatencyThresholdMs = jsonMemberText(json, "minLatencyThresholdMs");
    // The order is kept and matters: the service takes the first entry as the default.
    if (const auto userAgents = reader.find("userAgents"))
        config.userAgents = UserAgentOption::listFromJson(*userAgents);
    checkIgnoredText(reader, "crisp_id");
    checkIgnoredText(reader, "logo");
    return config;
}

Json toJson(const AppConfig& config)
{
    // Made an array explicitly, so an empty list is written as [] and not as null.
    Json userAgents = Json::array();
    for (const auto& option : config.userAgents)
        userAgents.push_back(toJson(option));
    return Json {
        {"domain", config.domain},
        {"version", toJson(config.version)},
        {"minSupportedVersion", config.minSupportedVersion},
        {"download", config.download},
        {"notes", config.notes},
        {"imgbbApiKey", config.imgbbApiKey},
        {"website", config.website},
        {"invitationWebsite", config.invitationWebsite},
        {"customerServiceType", config.customerServiceType},
        {"customerServiceToken", config.customerServiceToken},
        {"latencyReductionPct", config.latencyReductionPct},
        {"minLatencyThresholdMs", config.minLatencyThresholdMs},
        {"userAgents", std::move(userAgents)},
    };
}

} // namespace quenzit
