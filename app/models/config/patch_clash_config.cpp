/*
 * Maps the user's kernel overrides to and from JSON under the kernel's own hyphenated keys. Plain
 * members go straight through a JsonReader with a default-constructed record supplying the
 * fallbacks, while the tun, dns and geox-url objects pass through a helper that hands them to
 * their own tolerant readers. The record is returned only after its last key has been read, so an
 * exception never leaves a half-filled one with the caller.
 */
#include "models/config/patch_clash_config.h"

namespace quenzit {

namespace {

// A section that may be absent or null (its default) but, when present, must be an object;
// what is inside it is the tolerant reader's business.
template <typename Section, typename SafeRead>
Section readTolerantSection(const JsonReader& reader, std::string_view key, SafeRead safeRead)
{
    // A missing section ends here with its defaults.
    const Json* value = reader.find(key);
    if (!value)
        return Section {};
    // This check stands outside the section's tolerant reader, so its error reaches the caller.
    // For example, "tun": 5 fails the whole record, whereas "tun": {"stack": 7} costs only the tun
    // section.
    requireJsonObject(*value, reader.keyPath(key));
    return safeRead(*value);
}

} // namespace

PatchClashConfig PatchClashConfig::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    const PatchClashConfig defaults;
    PatchClashConfig config;
    config.mixedPort = reader.integer("mixed-port", defaults.mixedPort);
    config.socksPort = reader.integer("socks-port", defaults.socksPort);
    config.port = reader.integer("port", defaults.port);
    config.redirPort = reader.integer("redir-port", defaults.redirPort);
    config.tproxyPort = reader.integer("tproxy-port", defaults.tproxyPort);
    // Kernel enumerations use enumByText here and enumTextJson when writing; switching one side to
    // the name-based functions would break the round trip.
    config.mode = reader.enumByText("mode", defaults.mode);
    config.allowLan = reader.boolean("allow-lan", defaults.allowLan);
    config.logLevel = reader.enumByText("log-level", defaults.logLevel);
    config.ipv6 = reader.boolean("ipv6", defaults.ipv6);
    // An unknown process-lookup mode is no fault: the kernel's own default applies.
    if (const Json* mode = reader.find("find-process-mode"); mode && mode->is_string()) {
        // An unrecognised text becomes always; a value that is not a string skips this block and
        // leaves the member initialiser, which is also always. The original text is not kept, so
        // the next save writes the text of always.
        config.findProcessMode
            = enumFromText<FindProcessMode>(mode->get<std::string>()).value_or(FindProcessMode::always);
    }
    config.keepAliveInterval = reader.integer("keep-alive-interval", defaults.keepAliveInterval);
    config.unifiedDelay = reader.boolean("unified-delay", defaults.unifiedDelay);
    config.tcpConcurrent = reader.boolean("tcp-concurrent", defaults.tcpConcurrent);
    config.tun = readTolerantSection<Tun>(reader, "tun", &Tun::safeFormJson);
    config.dns = readTolerantSection<Dns>(reader, "dns", &Dns::safeDnsFromJson);
    config.geoXUrl = readTolerantSection<GeoXUrl>(reader, "geox-url", &GeoXUrl::safeFormJson);
    config.geodataLoader = reader.enumByText("geodata-loader", defaults.geodataLoader);
    // No fallback is passed, so an absent user agent stays unset instead of being replaced by a
    // text here.
    config.globalUa = reader.optionalText("global-ua");
    config.externalController = reader.enumByText("external-controller", defaults.externalController);
    config.hosts = reader.textMap("hosts", defaults.hosts);
    return config;
}

Json toJson(const PatchClashConfig& config)
{
    Json json = Json::object();
    json["mixed-port"] = config.mixedPort;
    json["socks-port"] = config.socksPort;
    json["port"] = config.port;
    json["redir-port"] = config.redirPort;
    json["tproxy-port"] = config.tproxyPort;
    json["mode"] = enumTextJson(config.mode);
    json["allow-lan"] = config.allowLan;
    json["log-level"] = enumTextJson(config.logLevel);
    json["ipv6"] = config.ipv6;
    json["find-process-mode"] = enumTextJson(config.findProcessMode);
    json["keep-alive-interval"] = config.keepAliveInterval;
    json["unified-delay"] = config.unifiedDelay;
    json["tcp-concurrent"] = config.tcpConcurrent;
    json["tun"] = toJson(config.tun);
    json["dns"] = toJson(config.dns);
    json["geox-url"] = toJson(config.geoXUrl);
    json["geodata-loader"] = enumTextJson(config.geodataLoader);
    // An unset agent is still written, as null, which keeps the key set the same for each record.
    json["global-ua"] = optionalJson(config.globalUa);
    json["external-controller"] = enumTextJson(config.externalController);
    json["hosts"] = textMapJson(config.hosts);
    return json;
}

} // namespace quenzit
