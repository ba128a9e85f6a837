/*
 * Simulates a proxy kernel in memory and answers named requests. handle() maps each method name to
 * its code and returns a reply; news the app did not ask for is queued in events_ until
 * takeEvents() hands it over. initClash() must come before setupConfig(), which reads the YAML
 * file into proxies, groups and providers and keeps the old set if that file is refused. tick()
 * and simulateLoad() move traffic and connections on while the listener runs. The chosen proxy of
 * a group is one of its members, a rule that loading, setupConfig() and changeProxy() each check.
 */
#include "kernel_model.h"

#include "yaml_json.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace quenzit::kernel {
namespace {

std::string text(const Json& value)
{
    return value.is_string() ? value.get<std::string>() : std::string {};
}

// Record arguments arrive as JSON text inside "data".
Json record(const Json& value)
{
    if (value.is_object())
        return value;
    if (!value.is_string())
        return Json::object();
    // The result is an object in every case, which callers rely on, as value() throws on other
    // kinds. Text that does not parse gives an empty object, because the parser is told not to
    // throw.
    Json parsed = Json::parse(value.get<std::string>(), nullptr, false);
    return parsed.is_object() ? parsed : Json::object();
}

std::string isoNow()
{
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc {};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buffer;
}

std::string kernelGroupType(const std::string& type)
{
    if (type == "select")
        return "Selector";
    if (type == "url-test")
        return "URLTest";
    if (type == "fallback")
        return "Fallback";
    if (type == "load-balance")
        return "LoadBalance";
    if (type == "relay")
        return "Relay";
    return type;
}

// A stable, plausible delay per proxy; names containing "fail" always time out.
int simulatedDelay(const std::string& proxy)
{
    if (proxy.find("fail") != std::string::npos)
        return -1;
    // The hash makes the delay repeat for the same name within a run. The range is 30 to 399, as
    // the remainder is at most 369.
    return 30 + int(std::hash<std::string> {}(proxy) % 370);
}

// The member under `key` when it has the kind of `empty`, else `empty`.
const Json& member(const Json& object, const char* key, const Json& empty)
{
    // Returns a reference, so the fallback must outlive the result; the two constants below serve
    // that. A wrong kind, such as a text under "proxies" where a list is meant, reads as empty.
    auto it = object.find(key);
    return it != object.end() && it->type() == empty.type() ? *it : empty;
}

const Json kNoList = Json::array();
const Json kNoObject = Json::object();

// An optional field of a configuration entry: absent or null is the fallback, as the kernel
// takes a null optional field as absent; any other kind than the fallback's is refused.
template <typename T> T optionalField(const Json& entry, const char* key, T fallback)
{
    if (!entry.is_object())
        return fallback;
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null())
        return fallback;
    // The kind is compared with the fallback's own: a "hidden" of "yes" against false throws,
    // which makes load() refuse the whole configuration.
    if (it->type() != Json(fallback).type())
        throw std::runtime_error(std::string(key) + " has the wrong type: " + it->type_name());
    return it->template get<T>();
}

// The name of a proxy or group entry; a plain number names it by its text. Empty when none.
std::string entryName(const Json& entry)
{
    if (!entry.is_object())
        return {};
    const auto it = entry.find("name");
    if (it == entry.end())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    // dump() gives the number as text, so an entry named 123 gets the name "123".
    return it->is_number() ? it->dump() : std::string {};
}

// A list section of the configuration: absent or null reads as empty.
std::string checkListSection(const Json& config, const char* key)
{
    const auto it = config.find(key);
    if (it == config.end() || it->is_null() || it->is_array())
        return {};
    return std::string(key) + " must be a list";
}

} // namespace

// Compares the name with each known method and runs its code inline or in a member. Many failures
// come back as text in the data, where an empty text means success; an unknown name also gets code
// -1.
KernelReply KernelModel::handle(const std::string& method, const Json& data)
{
    if (method == "initClash")
        return initClash(data);
    if (method == "getIsInit")
        return {initialised_};
    if (method == "validateConfig")
        return validateConfig(data);
    if (method == "updateConfig") {
        const Json params = record(data);
        for (const auto& [key, value] : params.items())
            settings_[key] = value;
        log("info", "settings updated");
        return {""};
    }
    if (method == "getConfig")
        return getConfig(data);
    if (method == "getProxies")
        return getProxies();
    if (method == "changeProxy")
        return changeProxy(data);
    if (method == "getTraffic") {
        // A bare true asks for proxied traffic only; anything else, also no data, gives all
        // traffic.
        const bool onlyProxy = data.is_boolean() && data.get<bool>();
        return {trafficJson(onlyProxy ? proxiedUp_ : up_, onlyProxy ? proxiedDown_ : down_).dump()};
    }
    if (method == "getTotalTraffic") {
        const bool onlyProxy = data.is_boolean() && data.get<bool>();
        return {
            trafficJson(onlyProxy ? totalProxiedUp_ : totalUp_, onlyProxy ? totalProxiedDown_ : totalDown_)
                .dump()};
    }
    if (method == "resetTraffic") {
        up_ = down_ = totalUp_ = totalDown_ = 0;
        proxiedUp_ = proxiedDown_ = totalProxiedUp_ = totalProxiedDown_ = 0;
        return {true};
    }
    if (method == "asyncTestDelay")
        return asyncTestDelay(data);
    if (method == "getConnections")
        return getConnections();
    if (method == "closeConnections" || method == "resetConnections") {
        connections_.clear();
        return {true};
    }
    if (method == "closeConnection") {
        const std::string id = text(data);
        // The size tells whether an entry went, and that is the reply: false when no id matched.
        const auto before = connections_.size();
        std::erase_if(connections_, [&](const Json& c) { return c.value("id", "") == id; });
        return {connections_.size() != before};
    }
    if (method == "getExternalProviders") {
        // Having no providers is answered with an empty text, not with the text of an empty list.
        if (providers_.empty())
            return {""};
        auto list = Json::array();
        for (const auto& provider : providers_)
            list.push_back(providerJson(provider));
        return {list.dump()};
    }
    if (method == "getExternalProvider")
        return providerReply(text(data));
    if (method == "updateGeoData") {
        const Json params = record(data);
        if (params.value("geo-name", "").empty())
            return {"geo-name is missing"};
        const std::string name = params.value("geo-name", "");
        // Only a plain file name, and only inside the home directory.
        if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
            return {"geo-name is not a file name"};
        if (!homeDir_.empty()) {
            std::ofstream file(std::filesystem::path(homeDir_) / name, std::ios::binary | std::ios::app);
            file << params.value("geo-type", "") << '\n';
            // A failed open leaves the stream in its failed state, so this one check covers
            // opening as well as writing.
            if (!file)
                return {"cannot write " + name};
        }
        log("info", "geo data " + name + " is up to date");
        return {""};
    }
    if (method == "updateExternalProvider" || method == "sideLoadExternalProvider") {
        const std::string name
            = method == "updateExternalProvider" ? text(data) : record(data).value("providerName", "");
        auto it = std::find_if(
            providers_.begin(), providers_.end(), [&](const Provider& p) { return p.name == name; });
        if (it == providers_.end())
            return {"provider " + name + " not found"};
        // Nothing is fetched or read here: only the time stamp changes, and the queued event
        // reports the load.
        it->updateAt = isoNow();
        events_.push_back({"loaded", name});
        return {""};
    }
    if (method == "startLog") {
        logging_ = true;
        log("info", "log stream started");
        return {true};
    }
    if (method == "stopLog") {
        logging_ = false;
        return {true};
    }
    if (method == "startListener") {
        listening_ = true;
        log("info", "listeners started");
        return {true};
    }
    if (method == "stopListener") {
        listening_ = false;
        // The current rates drop to zero but the totals stay; resetTraffic is what starts the sums
        // again.
        up_ = down_ = proxiedUp_ = proxiedDown_ = 0;
        connections_.clear();
        return {true};
    }
    if (method == "crash") {
        KernelReply reply {true};
        // The process does not end here: the link sends the queued event and the reply first, and
        // then exits.
        reply.crashAfter = true;
        events_.push_back({"crash", "crash requested"});
        return reply;
    }
    if (method == "setupConfig")
        return setupConfig(data);
    if (method == "deleteFile")
        return deleteFile(data);
    KernelReply unsupported {"unsupported method " + method};
    unsupported.code = -1;
    return unsupported;
}

KernelReply KernelModel::initClash(const Json& data)
{
    const Json params = record(data);
    homeDir_ = params.value("home-dir", "");
    // A record without a home directory leaves the kernel uninitialised, and also undoes an
    // earlier initialisation.
    initialised_ = !homeDir_.empty();
    log("info", "kernel initialised in " + homeDir_);
    return {initialised_};
}

// Refusals are returned as text with no code set, and an empty text means accepted. Only the
// mapping itself and the two list sections are checked here; the kinds of single fields are
// checked in read().
KernelReply KernelModel::validateConfig(const Json& data)
{
    try {
        const YAML::Node node = YAML::LoadFile(text(data));
        if (!node.IsMap())
            return {"configuration is not a mapping"};
        const Json config = yamlToJson(node);
        for (const char* key : {"proxies", "proxy-groups"}) {
            if (std::string refusal = checkListSection(config, key); !refusal.empty())
                return {refusal};
        }
        return {""};
    } catch (const std::exception& error) {
        return {std::string(error.what())};
    }
}

KernelReply KernelModel::getConfig(const Json& data)
{
    try {
        const YAML::Node node = YAML::LoadFile(text(data));
        if (!node.IsMap()) {
            // The code has to mark the failure here, since the data of a good reply is the
            // configuration itself.
            KernelReply reply {"configuration is not a mapping"};
            reply.code = -1;
            return reply;
        }
        // The kernel reports rules under the singular key, and a list section without a value
        // as the empty list it reads it as.
        Json config = yamlToJson(node);
        for (const char* key : {"proxies", "proxy-groups"}) {
            if (auto it = config.find(key); it != config.end() && it->is_null())
                *it = Json::array();
        }
        if (config.contains("rules")) {
            config["rule"] = config["rules"];
            config.erase("rules");
        }
        return {config};
    } catch (const std::exception& error) {
        KernelReply reply {std::string(error.what())};
        reply.code = -1;
        return reply;
    }
}

// Returns the refusal, or an empty text on success. Reading, converting and checking come first
// and touch no member; read() then builds the new state.
std::string KernelModel::load(const std::string& path)
{
    YAML::Node node;
    try {
        node = YAML::LoadFile(path);
    } catch (const std::exception& error) {
        return error.what();
    }
    if (!node.IsMap())
        return "configuration is not a mapping";
    Json config;
    try {
        config = yamlToJson(node);
    } catch (const std::exception& error) {
        return error.what();
    }
    for (const char* key : {"proxies", "proxy-groups"}) {
        if (std::string refusal = checkListSection(config, key); !refusal.empty())
            return refusal;
    }
    try {
        read(config);
    } catch (const std::exception& error) {
        // What was loaded before stays: the kernel refuses a configuration it cannot read whole.
        return error.what();
    }
    return {};
}

void KernelModel::read(const Json& config)
{
    // Everything is collected in locals first. optionalField() can throw midway, and the members
    // must then still hold the old configuration.
    std::vector<std::string> proxies;
    std::map<std::string, std::string> proxyTypes;
    std::vector<Group> groups;
    std::vector<Provider> providers;
    for (const auto& proxy : member(config, "proxies", kNoList)) {
        const std::string name = entryName(proxy);
        if (name.empty())
            continue;
        proxies.push_back(name);
        proxyTypes[name] = optionalField<std::string>(proxy, "type", "unknown");
    }
    for (const char* key : {"proxy-providers", "rule-providers"}) {
        const bool proxyKind = std::string(key) == "proxy-providers";
        for (const auto& [name, entry] : member(config, key, kNoObject).items()) {
            Provider provider {name, proxyKind ? "Proxy" : "Rule",
                optionalField<std::string>(entry, "type", "file") == "http" ? "HTTP" : "File",
                optionalField<std::string>(entry, "path", homeDir_ + "/providers/" + name), 0, isoNow()};
            // Hashing the name gives a count between 3 and 22 that stays the same over reloads in
            // one run.
            provider.count = 3 + int64_t(std::hash<std::string> {}(name) % 20);
            providers.push_back(provider);
        }
    }
    std::map<std::string, std::string> previous;
    // Remembers each group's choice by name, so that a reload does not throw the selection away.
    for (const auto& group : groups_)
        previous[group.name] = group.now;
    for (const auto& entry : member(config, "proxy-groups", kNoList)) {
        Group group;
        group.name = entryName(entry);
        if (group.name.empty())
            continue;
        group.type = kernelGroupType(optionalField<std::string>(entry, "type", "select"));
        for (const auto& proxyName : member(entry, "proxies", kNoList))
            group.all.push_back(text(proxyName));
        group.hidden = optionalField(entry, "hidden", false);
        group.testUrl = optionalField<std::string>(entry, "url", "");
        group.icon = optionalField<std::string>(entry, "icon", "");
        // An empty group gets DIRECT, so that front() below has an entry to return.
        if (group.all.empty())
            group.all.push_back("DIRECT");
        auto kept = previous.find(group.name);
        // The old choice is kept only while it is still listed: if it was B and the new list is A,
        // C, the group falls back to A.
        const bool keep = kept != previous.end()
            && std::find(group.all.begin(), group.all.end(), kept->second) != group.all.end();
        group.now = keep ? kept->second : group.all.front();
        groups.push_back(std::move(group));
    }
    // No step that can refuse the configuration comes after this point, so the four members change
    // together.
    proxies_ = std::move(proxies);
    proxyTypes_ = std::move(proxyTypes);
    groups_ = std::move(groups);
    providers_ = std::move(providers);
}

KernelReply KernelModel::setupConfig(const Json& data)
{
    if (homeDir_.empty())
        return {"kernel is not initialised"};
    const Json params = record(data);
    const std::filesystem::path file = std::filesystem::path(homeDir_) / "config.yaml";
    std::error_code sizeError;
    // A file whose size cannot be read is not taken as empty; it goes on to load(), whose error is
    // reported.
    if (std::filesystem::file_size(file, sizeError) == 0 && !sizeError) {
        // Loading nothing still replaces what was loaded; the text tells the app why nothing runs.
        proxies_.clear();
        proxyTypes_.clear();
        groups_.clear();
        providers_.clear();
        return {"the configuration file is empty"};
    }
    if (std::string error = load(file.string()); !error.empty())
        return {error};
    // Comes after load(), so a choice in the map overrides the one kept by read(). Names that the
    // group does not list are passed over without an error.
    for (const auto& [groupName, proxyName] : member(params, "selected-map", kNoObject).items()) {
        for (auto& group : groups_) {
            if (group.name == groupName && proxyName.is_string()
                && std::find(group.all.begin(), group.all.end(), proxyName.get<std::string>())
                    != group.all.end())
                group.now = proxyName.get<std::string>();
        }
    }
    log("info", "configuration loaded with " + std::to_string(groups_.size()) + " groups");
    for (const auto& provider : providers_)
        events_.push_back({"loaded", provider.name});
    return {""};
}

KernelReply KernelModel::getProxies() const
{
    Json proxies = Json::object();
    // Entries are keyed by name and written in the order built-ins, proxies, groups, so a group
    // replaces a proxy of the same name.
    for (const char* builtin : {"DIRECT", "REJECT"})
        proxies[builtin]
            = {{"name", builtin}, {"type", builtin == std::string("DIRECT") ? "Direct" : "Reject"},
                {"udp", true}, {"history", Json::array()}};
    // at() finds every name, as read() fills both members from the same entries and setupConfig()
    // clears them together.
    for (const auto& name : proxies_)
        proxies[name]
            = {{"name", name}, {"type", proxyTypes_.at(name)}, {"udp", true}, {"history", Json::array()}};
    Json globalAll = Json::array();
    for (const auto& group : groups_) {
        Json entry = {{"name", group.name}, {"type", group.type}, {"all", group.all}, {"now", group.now},
            {"hidden", group.hidden}, {"icon", group.icon}, {"udp", true}, {"history", Json::array()}};
        if (!group.testUrl.empty())
            entry["testUrl"] = group.testUrl;
        proxies[group.name] = entry;
        globalAll.push_back(group.name);
    }
    for (const auto& name : proxies_)
        globalAll.push_back(name);
    globalAll.push_back("DIRECT");
    globalAll.push_back("REJECT");
    // GLOBAL lists groups first, then proxies, then the two built-ins, and is written last. Its
    // choice is the first group, or DIRECT when there are no groups.
    proxies["GLOBAL"] = {{"name", "GLOBAL"}, {"type", "Selector"}, {"all", globalAll},
        {"now", groups_.empty() ? std::string("DIRECT") : groups_.front().name}, {"hidden", true},
        {"icon", ""}, {"udp", true}, {"history", Json::array()}};
    return {Json {{"proxies", proxies}}};
}

KernelReply KernelModel::changeProxy(const Json& data)
{
    const Json params = record(data);
    const std::string groupName = params.value("group-name", "");
    const std::string proxyName = params.value("proxy-name", "");
    for (auto& group : groups_) {
        if (group.name != groupName)
            continue;
        // Refused unless listed, so that the choice stays a member of the group.
        if (std::find(group.all.begin(), group.all.end(), proxyName) == group.all.end())
            return {"proxy " + proxyName + " is not in group " + groupName};
        group.now = proxyName;
        log("info", "group " + groupName + " now uses " + proxyName);
        return {""};
    }
    return {"group " + groupName + " not found"};
}

KernelReply KernelModel::asyncTestDelay(const Json& data)
{
    const Json params = record(data);
    const std::string name = params.value("proxy-name", "");
    const std::string url = params.value("test-url", "");
    const int value = simulatedDelay(name);
    const Json delay = {{"name", name}, {"url", url}, {"value", value}};
    // Queued now although the reply is delayed, so the link's one-second timer may send it well
    // before the reply.
    events_.push_back({"delay", delay});
    KernelReply reply {delay.dump()};
    // The wait follows the value up to 200 ms: 120 waits 120, 350 waits 200, and a failure (-1)
    // waits 200.
    reply.delayMs = value < 0 ? 200 : std::min(value, 200);
    return reply;
}

KernelReply KernelModel::getConnections() const
{
    Json list = Json::array();
    for (const auto& connection : connections_)
        list.push_back(connection);
    return {Json {{"downloadTotal", totalDown_}, {"uploadTotal", totalUp_}, {"connections", list}}.dump()};
}

KernelReply KernelModel::providerReply(const std::string& name) const
{
    for (const auto& provider : providers_)
        if (provider.name == name)
            return {providerJson(provider).dump()};
    return {""};
}

KernelReply KernelModel::deleteFile(const Json& data)
{
    std::error_code error;
    // Removing a file that does not exist sets no error, so it is answered like a success.
    std::filesystem::remove(text(data), error);
    return {error ? error.message() : std::string {}};
}

Json KernelModel::providerJson(const Provider& provider) const
{
    Json json = {{"name", provider.name}, {"type", provider.type}, {"path", provider.path},
        {"count", provider.count}, {"vehicle-type", provider.vehicleType}, {"update-at", provider.updateAt}};
    // The total needs the 64-bit cast: 1 shifted by 34 is 17179869184, beyond a 32-bit int.
    if (provider.type == "Proxy" && provider.vehicleType == "HTTP")
        json["subscription-info"]
            = {{"Upload", 1024}, {"Download", 4096}, {"Total", int64_t(1) << 34}, {"Expire", 0}};
    return json;
}

Json KernelModel::trafficJson(int64_t up, int64_t down) const
{
    return {{"up", up}, {"down", down}};
}

void KernelModel::log(const std::string& level, const std::string& line)
{
    // Lines written while the stream is off are dropped, not kept for later.
    if (logging_)
        events_.push_back({"log", Json {{"LogLevel", level}, {"Payload", line}}});
}

namespace {

Json simulatedConnectionJson(const std::string& id, const std::string& host, const std::string& chain,
    uint64_t tick, int64_t up, int64_t down)
{
    // Json::array makes the one-entry lists explicit, as bare braces around a single value can be
    // taken for the value itself. The source port runs from 50000 to 59999: tick 12 gives 50012.
    return {{"id", id},
        {"metadata",
            {{"network", "tcp"}, {"type", "HTTP"}, {"sourceIP", "127.0.0.1"},
                {"destinationIP", "93.184.216.34"}, {"sourcePort", std::to_string(50000 + tick % 10000)},
                {"destinationPort", "443"}, {"host", host}, {"dnsMode", "normal"}, {"uid", 0},
                {"process", "browser"}, {"processPath", "/usr/bin/browser"}, {"specialProxy", ""},
                {"specialRules", ""}, {"remoteDestination", "93.184.216.34"}, {"sourceGeoIP", Json::array()},
                {"destinationGeoIP", Json::array({"US"})}, {"sourceIPASN", ""}, {"destinationIPASN", ""}}},
        {"upload", up}, {"download", down}, {"start", isoNow()}, {"chains", Json::array({chain})},
        {"rule", "Match"}, {"rulePayload", ""}};
}

} // namespace

Json KernelModel::simulatedConnection(const std::string& host, const std::string& chain)
{
    // The counter moves on with each call, which keeps the ids apart. Traffic starts at a quarter
    // of the current rate, rounded down: a rate of 9919 gives 2479.
    return simulatedConnectionJson(
        "c" + std::to_string(nextConnection_++), host, chain, ticks_, up_ / 4, down_ / 4);
}

void KernelModel::simulateLoad(std::size_t live, int logLines)
{
    // Stored before the check on the listener, as tick() uses it to decide whether its own cap of
    // 20 applies.
    liveTarget_ = live;
    if (!listening_)
        return;
    if (live > 0) {
        const std::string chain = groups_.empty() ? std::string("DIRECT") : groups_.front().now;
        // A tenth of the oldest leave and as many new ones come; the rest grow. Below the target
        // the count grows by a tenth a second instead, so a raised target brings the same steady
        // stream of request events as the replacing does, not one burst of thousands.
        const std::size_t share = std::max<std::size_t>(1, live / 10);
        // With live at 100 the share is 10. If 100 are open, 10 leave, 90 grow and 10 come; if 105
        // are open, 15 leave; if 50 are open, none leave and 10 come. The share is at least 1, so
        // a small target is renewed too, and at most live, so no more can leave than are open.
        const std::size_t leaving = connections_.size() >= live ? connections_.size() - live + share : 0;
        connections_.erase(connections_.begin(), connections_.begin() + static_cast<std::ptrdiff_t>(leaving));
        for (auto& connection : connections_) {
            connection["upload"] = connection.value("upload", int64_t {0}) + 512;
            connection["download"] = connection.value("download", int64_t {0}) + 4096;
        }
        const std::size_t target = std::min(live, connections_.size() + share);
        while (connections_.size() < target) {
            // Reads the counter before simulatedConnection() raises it, so host and id come from
            // the same number: 100 gives live3 and c100.
            Json connection
                = simulatedConnection("live" + std::to_string(nextConnection_ % 97) + ".example.com", chain);
            events_.push_back({"request", connection});
            connections_.push_back(std::move(connection));
        }
    }
    for (int i = 0; i < logLines; ++i) {
        static const char* levels[] = {"info", "debug", "warning", "error"};
        log(levels[nextLogLine_ % 4], "[TCP] simulated line " + std::to_string(nextLogLine_));
        // Counts on even while logging is off, so the line numbers the app sees can have a gap.
        ++nextLogLine_;
    }
}

void KernelModel::tick()
{
    ++ticks_;
    // The tick count runs on without the listener, but rates, totals and connections stand still.
    if (!listening_)
        return;
    // Fixed factors give uneven but repeatable figures: tick 1 gives 9919 up and 124729 down. The
    // upward rate stays between 2000 and 31999.
    up_ = 2000 + int64_t((ticks_ * 7919) % 30000);
    down_ = 20000 + int64_t((ticks_ * 104729) % 400000);
    // Three quarters of the rate, multiplied before dividing so that little is lost to rounding:
    // 9919 gives 7439.
    proxiedUp_ = up_ * 3 / 4;
    proxiedDown_ = down_ * 3 / 4;
    totalUp_ += up_;
    totalDown_ += down_;
    totalProxiedUp_ += proxiedUp_;
    totalProxiedDown_ += proxiedDown_;

    if (ticks_ % 2 == 0) {
        static const char* hosts[]
            = {"example.com", "updates.example.org", "cdn.example.net", "mail.example.com"};
        const std::string host = hosts[ticks_ % 4];
        const std::string chain = groups_.empty() ? std::string("DIRECT") : groups_.front().now;
        Json connection = simulatedConnection(host, chain);
        connections_.push_back(connection);
        // With a live target set, trimming is left to simulateLoad(), which works towards its own
        // count.
        if (liveTarget_ == 0 && connections_.size() > 20)
            connections_.erase(connections_.begin());
        events_.push_back({"request", connection});
        log("info", "[TCP] 127.0.0.1 --> " + host + ":443 using " + chain);
    }
}

std::vector<KernelEvent> KernelModel::takeEvents()
{
    std::vector<KernelEvent> out;
    // Swapping with an empty list hands each event over once and leaves events_ ready for new
    // ones.
    out.swap(events_);
    return out;
}

} // namespace quenzit::kernel
