// The simulated kernel: the loaded configuration, proxy groups and their selections, traffic,
// connections, providers and logs, and the answer to every request the app sends.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quenzit::kernel {

using Json = nlohmann::ordered_json;

struct KernelReply {
    Json data;
    int code = 0;
    int delayMs = 0; // answer this much later (delay tests take time)
    bool crashAfter = false; // end abnormally once the reply is out
};

struct KernelEvent {
    std::string type;
    Json data;
};

class KernelModel {
public:
    KernelReply handle(const std::string& method, const Json& data);

    // One simulated second: traffic, connections and log lines while active.
    void tick();
    // The load a test asked for, applied after each tick: `live` connections kept (a tenth
    // replaced each second, traffic growing; reached by a tenth more a second) and `logLines`
    // lines while logging.
    void simulateLoad(std::size_t live, int logLines);

    // Events raised since the last call, in order.
    std::vector<KernelEvent> takeEvents();

private:
    Json simulatedConnection(const std::string& host, const std::string& chain);

    struct Group {
        std::string name;
        std::string type;
        std::vector<std::string> all;
        std::string now;
        bool hidden = false;
        std::string testUrl;
        std::string icon;
    };
    struct Provider {
        std::string name;
        std::string type; // "Proxy" or "Rule"
        std::string vehicleType;
        std::string path;
        int64_t count = 0;
        std::string updateAt;
    };

    KernelReply initClash(const Json& data);
    KernelReply validateConfig(const Json& data);
    KernelReply getConfig(const Json& data);
    KernelReply setupConfig(const Json& data);
    KernelReply getProxies() const;
    KernelReply changeProxy(const Json& data);
    KernelReply asyncTestDelay(const Json& data);
    KernelReply getConnections() const;
    KernelReply providerReply(const std::string& name) const;
    KernelReply deleteFile(const Json& data);

    // Loads a configuration file; returns the empty text or the reason it failed, and then keeps
    // what was loaded before.
    std::string load(const std::string& path);
    // Takes the proxies, providers and groups of a parsed configuration; throws, changing
    // nothing, for a field of the wrong kind.
    void read(const Json& config);
    Json providerJson(const Provider& provider) const;
    Json trafficJson(int64_t up, int64_t down) const;
    void log(const std::string& level, const std::string& text);

    std::string homeDir_;
    bool initialised_ = false;
    bool listening_ = false;
    bool logging_ = false;
    Json settings_ = Json::object();
    std::vector<std::string> proxies_;
    std::map<std::string, std::string> proxyTypes_;
    std::vector<Group> groups_;
    std::vector<Provider> providers_;
    std::vector<Json> connections_;
    int64_t up_ = 0, down_ = 0, totalUp_ = 0, totalDown_ = 0;
    int64_t proxiedUp_ = 0, proxiedDown_ = 0, totalProxiedUp_ = 0, totalProxiedDown_ = 0;
    uint64_t ticks_ = 0;
    uint64_t nextConnection_ = 1;
    uint64_t nextLogLine_ = 1;
    std::size_t liveTarget_ = 0;
    std::vector<KernelEvent> events_;
};

} // namespace quenzit::kernel
