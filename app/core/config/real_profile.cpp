#include "core/config/real_profile.h"

#include "common/json/json_edit.h"
#include "common/text/md5_stream.h"
#include "common/text/text_utils.h"
#include "common/text/yaml.h"
#include "common/time/future_result.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

namespace quenzit {

namespace {

constexpr std::string_view kSystemDns = "system://";
constexpr std::string_view kMatch = "MATCH";
// At most this many top-level keys are added to a profile's configuration.
constexpr std::size_t kAddedKeys = 32;

std::string separator()
{
    return std::string(1, QDir::separator().toLatin1());
}

std::string joinPath(std::initializer_list<std::string_view> parts)
{
    const std::string sep = separator();
    std::string out;
    for (const auto part : parts) {
        if (!out.empty())
            out += sep;
        out += part;
    }
    return out;
}

ConfigTypeError typeError(std::string_view path, std::string_view expected, const Json& found)
{
    return ConfigTypeError("\"" + std::string(path) + "\" must be " + std::string(expected) + ", not "
        + std::string(jsonKindName(found)));
}

// The mapping under the key: a new empty one when the key is missing or null.
Json& mappingAt(Json& parent, const std::string& key, std::string_view path)
{
    Json& value = parent[key];
    if (value.is_null())
        value = Json::object();
    else if (!value.is_object())
        throw typeError(path, "a mapping", value);
    return value;
}

std::string upperAscii(std::string_view text)
{
    std::string out(text);
    std::transform(
        out.begin(), out.end(), out.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return out;
}

bool targetsMatch(const Rule& rule)
{
    return rule.ruleTarget && upperAscii(*rule.ruleTarget) == kMatch;
}

// A host or policy value: the list of its parts when splitting at runs of ",", " " and ";"
// gives more than one, otherwise the text unchanged.
Json splitAddresses(const std::string& value)
{
    Json parts = Json::array();
    std::size_t start = 0;
    while (start < value.size()) {
        const std::size_t end = value.find_first_of(", ;", start);
        const std::size_t stop = end == std::string::npos ? value.size() : end;
        if (stop > start)
            parts.push_back(value.substr(start, stop - start));
        start = stop + 1;
    }
    if (parts.size() > 1)
        return parts;
    return value;
}

void fillSplit(Json& target, const OrderedTextMap& entries)
{
    for (const auto& [name, value] : entries)
        target[name] = splitAddresses(value);
}

std::string textOf(const Json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The kernel's paths are Windows paths too: both separators count, and so does a drive letter.
QString normalisedPath(std::string_view path)
{
    QString text = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

bool isAbsolutePath(const QString& normalised)
{
    return normalised.startsWith(QLatin1Char('/'))
        || (normalised.size() >= 2 && normalised[1] == QLatin1Char(':') && normalised[0].isLetter());
}

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

class ProviderPlacement {
public:
    ProviderPlacement(const MakeRealProfileState& state, MergeNotes& notes)
        : folder_(joinPath({state.profilesPath, "providers", std::to_string(state.profileId)}))
        , home_(state.homePath)
        , cleanHome_(QDir::cleanPath(normalisedPath(state.homePath)))
        , notes_(notes)
    { }

    void place(Json& config, const std::string& key, std::string_view kindFolder)
    {
        const auto providers = config.find(key);
        if (providers == config.end() || !providers->is_object())
            return;
        for (auto& [name, provider] : providers->items()) {
            if (!provider.is_object())
                continue;
            const auto type = provider.find("type");
            const auto url = provider.find("url");
            if (type != provider.end() && *type == "http" && url != provider.end() && !url->is_null()) {
                provider["path"] = joinPath({folder_, kindFolder, toMd5(textOf(*url))});
                continue;
            }
            const auto path = provider.find("path");
            if (path == provider.end() || path->is_null())
                continue;
            if (!path->is_string())
                throw typeError(key + "." + name + ".path", "a text", *path);
            // The kernel reads a relative path against its home folder, so one that stays inside
            // names the file the profile means, and is kept as written.
            const std::string given = path->get<std::string>();
            if (staysInsideHome(given))
                continue;
            std::string replaced = joinPath({folder_, kindFolder, toMd5(given)});
            notes_.warnings.push_back("provider \"" + name + "\" of " + key + " points outside " + home_
                + " (\"" + given + "\"); it is kept at " + replaced);
            *path = std::move(replaced);
        }
    }

private:
    // A file below the kernel's home folder: never the folder itself, never above it.
    bool staysInsideHome(const std::string& given) const
    {
        const QString normalised = normalisedPath(given);
        const QString cleaned = QDir::cleanPath(normalised);
        if (isAbsolutePath(normalised))
            return !cleanHome_.isEmpty() && isAbsolutePath(cleanHome_)
                && cleaned.startsWith(cleanHome_ + QLatin1Char('/'), kPathCase);
        return !cleaned.isEmpty() && cleaned != QLatin1String(".") && cleaned != QLatin1String("..")
            && !cleaned.startsWith(QLatin1String("../"));
    }

    std::string folder_;
    std::string home_;
    QString cleanHome_;
    MergeNotes& notes_;
};

// Control listeners that take no secret: a local socket or a named pipe hands the kernel to any
// process of the machine that opens it. A subscription or a script naming one would do that the
// moment the user switched the controller on, so they go whatever the switch says.
constexpr std::array<std::string_view, 2> kSecretlessControllerKeys {
    "external-controller-unix", "external-controller-pipe"};
// The settings of the user's controller beyond its address: a profile may give them while the user
// has the controller open (they answer under the app's secret), never while it is closed. The
// top-level "tls" section is not among them: its certificates are the ones the kernel's own
// outbound connections trust.
constexpr std::array<std::string_view, 2> kOpenControllerKeys {
    "external-controller-tls", "external-controller-cors"};

void setTopLevelSettings(Json& config, const MakeRealProfileState& state)
{
    const PatchClashConfig& p = state.realPatchConfig;
    for (const std::string_view key : kSecretlessControllerKeys)
        config.erase(std::string(key));
    if (p.externalController != ExternalControllerStatus::open) {
        for (const std::string_view key : kOpenControllerKeys)
            config.erase(std::string(key));
    }
    config["external-controller"] = enumTextJson(p.externalController);
    // Set after any script ran, so neither a profile nor a script picks the controller's secret.
    // Written while the controller is closed too: a live update opens it under this secret.
    if (!state.externalControllerSecret.empty())
        config["secret"] = state.externalControllerSecret;
    else
        config.erase("secret");
    config["external-ui"] = "";
    config["interface-name"] = "";
    config["external-ui-url"] = "";
    config["tcp-concurrent"] = p.tcpConcurrent;
    config["unified-delay"] = p.unifiedDelay;
    config["ipv6"] = p.ipv6;
    config["log-level"] = enumTextJson(p.logLevel);
    config["port"] = p.port;
    config["socks-port"] = p.socksPort;
    config["keep-alive-interval"] = p.keepAliveInterval;
    config["mixed-port"] = p.mixedPort;
    config["redir-port"] = p.redirPort;
    config["tproxy-port"] = p.tproxyPort;
    config["find-process-mode"] = enumTextJson(p.findProcessMode);
    config["allow-lan"] = p.allowLan;
    config["mode"] = enumTextJson(p.mode);
}

void setTun(Json& config, const Tun& tun)
{
    Json& section = mappingAt(config, "tun", "tun");
    section["enable"] = tun.enable;
    section["device"] = tun.device;
    section["dns-hijack"] = tun.dnsHijack;
    section["stack"] = enumTextJson(tun.stack);
    section["route-address"] = tun.routeAddress;
    section["auto-route"] = tun.autoRoute;
}

// Sniffer ports are texts for the kernel; a port given as a number becomes its decimal text.
void sniffPortsAsTexts(Json& config)
{
    const auto sniffer = config.find("sniffer");
    if (sniffer == config.end() || !sniffer->is_object())
        return;
    const auto sniff = sniffer->find("sniff");
    if (sniff == sniffer->end() || !sniff->is_object())
        return;
    for (auto& protocol : *sniff) {
        if (!protocol.is_object())
            continue;
        const auto ports = protocol.find("ports");
        if (ports == protocol.end() || !ports->is_array())
            continue;
        Json texts = Json::array();
        for (const auto& port : *ports)
            texts.push_back(textOf(port));
        *ports = std::move(texts);
    }
}

void setDns(Json& config, const MakeRealProfileState& state)
{
    Json& dns = mappingAt(config, "dns", "dns");
    const auto enable = dns.find("enable");
    const bool profileDns = enable != dns.end() && enable->is_boolean() && enable->get<bool>();
    if (state.overrideDns || !profileDns) {
        Dns settings = state.realPatchConfig.dns;
        if (!profileDns)
            settings.nameserver.emplace_back(kSystemDns);
        dns = toJson(settings);
        Json& policy = dns["nameserver-policy"];
        policy = Json::object();
        fillSplit(policy, settings.nameserverPolicy);
    }
    if (!state.appendSystemDns)
        return;
    const auto found = dns.find("nameserver");
    Json nameservers = found == dns.end() || found->is_null() ? Json::array() : *found;
    if (!nameservers.is_array())
        throw typeError("dns.nameserver", "a list", nameservers);
    if (std::find(nameservers.begin(), nameservers.end(), Json(kSystemDns)) == nameservers.end()) {
        nameservers.push_back(kSystemDns);
        dns["nameserver"] = std::move(nameservers);
    }
}

// The profile's rule list, checked to hold texts only; nullptr when there is none.
Json* profileRules(Json& config)
{
    const auto found = config.find("rules");
    if (found == config.end() || found->is_null())
        return nullptr;
    if (!found->is_array())
        throw typeError("rules", "a list", *found);
    for (std::size_t i = 0; i < found->size(); ++i) {
        if (!(*found)[i].is_string())
            throw typeError("rules[" + std::to_string(i) + "]", "a text", (*found)[i]);
    }
    return &*found;
}

// The target of the profile's last MATCH rule that names one.
std::optional<std::string> profileMatchTarget(const Json* rules)
{
    if (!rules)
        return std::nullopt;
    for (auto it = rules->rbegin(); it != rules->rend(); ++it) {
        // An explicit id: the process-wide id source belongs to the UI thread.
        const Rule rule = Rule::parse(it->get_ref<const std::string&>(), 0);
        if (rule.ruleAction == RuleAction::MATCH && rule.ruleTarget && !rule.ruleTarget->empty())
            return rule.ruleTarget;
    }
    return std::nullopt;
}

// The rule list to write. The profile's own rules are moved out of the mapping, not copied; the
// caller sets the list in its place.
// A rule without a target has no line that means it; the kernel would refuse the whole
// configuration over the line that stands for it. It is left out and named in the notes.
bool writableRule(const Rule& rule, MergeNotes& notes)
{
    if (hasTarget(rule))
        return true;
    notes.warnings.push_back("the rule \"" + std::string(enumText(rule.ruleAction)) + ","
        + (rule.ruleAction == RuleAction::RULE_SET ? rule.ruleProvider : rule.content).value_or(std::string())
        + "\" has no target and is left out");
    return false;
}

Json mergedRules(Json& config, const MakeRealProfileState& state, MergeNotes& notes)
{
    Json out = Json::array();
    if (!state.rules.empty()) {
        for (const Rule& rule : state.rules) {
            if (writableRule(rule, notes))
                out.push_back(rawValue(rule));
        }
        return out;
    }
    Json* own = profileRules(config);
    if (state.addedRules.empty())
        return own ? std::move(*own) : out;
    std::optional<std::string> matchTarget;
    if (std::any_of(state.addedRules.begin(), state.addedRules.end(), targetsMatch))
        matchTarget = profileMatchTarget(own);
    out.get_ref<Json::array_t&>().reserve(state.addedRules.size() + (own ? own->size() : 0));
    for (const Rule& rule : state.addedRules) {
        if (!writableRule(rule, notes))
            continue;
        if (matchTarget && targetsMatch(rule)) {
            Rule rewritten = rule;
            rewritten.ruleTarget = matchTarget;
            out.push_back(rawValue(rewritten));
        } else {
            out.push_back(rawValue(rule));
        }
    }
    if (own) {
        for (Json& rule : *own)
            out.push_back(std::move(rule));
    }
    return out;
}

} // namespace

Json mergeRealProfile(MakeRealProfileState state, MergeNotes& notes)
{
    Json config = std::move(state.rawConfig);
    if (!config.is_object())
        throw typeError("configuration", "a mapping", config);
    reserveKeys(config, kAddedKeys);
    const PatchClashConfig& settings = state.realPatchConfig;

    setTopLevelSettings(config, state);
    setTun(config, settings.tun);
    config["geodata-loader"] = enumTextJson(settings.geodataLoader);
    sniffPortsAsTexts(config);
    mappingAt(config, "profile", "profile");

    ProviderPlacement placement(state, notes);
    placement.place(config, "proxy-providers", "proxies");
    placement.place(config, "rule-providers", "rules");

    mappingAt(config, "profile", "profile")["store-selected"] = false;
    config["geox-url"] = Json {{"mmdb", settings.geoXUrl.mmdb}, {"asn", settings.geoXUrl.asn},
        {"geoip", settings.geoXUrl.geoip}, {"geosite", settings.geoXUrl.geosite}};
    config["global-ua"] = settings.globalUa ? *settings.globalUa : state.defaultUA;

    fillSplit(mappingAt(config, "hosts", "hosts"), settings.hosts);
    setDns(config, state);

    Json rules = mergedRules(config, state, notes);
    if (!state.proxyGroups.empty()) {
        Json groups = Json::array();
        for (const ProxyGroup& group : state.proxyGroups)
            groups.push_back(toJson(group));
        config["proxy-groups"] = std::move(groups);
    }
    config["rules"] = std::move(rules);
    return config;
}

ProfileText buildRealProfile(MakeRealProfileState state, MergeNotes& notes)
{
    Json config = mergeRealProfile(std::move(state), notes);
    // The digest follows the writer part by part on another thread, and this one goes on to free
    // the tree (for a large configuration as long as the writing itself), not to digest the text.
    std::string text;
    ConcurrentMd5 digest; // gone before the text its parts point into
    text = yaml().encode(config, &digest);
    releaseJson(config);
    std::string hex = digest.finish();
    return {std::move(text), std::move(hex)};
}

QCoro::Task<ProfileText> makeRealProfileTask(MakeRealProfileState state, CoreLogSink log)
{
    struct Done {
        ProfileText profile;
        MergeNotes notes;
    };
    using Outcome = std::variant<Done, std::exception_ptr>;
    QFuture<Outcome> building = QtConcurrent::run([state = std::move(state)]() mutable -> Outcome {
        const CryptoThreadScope crypto;
        try {
            Done done;
            done.profile = buildRealProfile(std::move(state), done.notes);
            return done;
        } catch (...) {
            return std::current_exception();
        }
    });
    // Taken, not copied: the text is megabytes for a large configuration.
    Outcome outcome = co_await takeFutureResult(std::move(building));
    if (auto* error = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*error);
    Done& done = std::get<Done>(outcome);
    for (const std::string& warning : done.notes.warnings)
        log(LogLevel::warning, warning);
    co_return std::move(done.profile);
}

} // namespace quenzit
