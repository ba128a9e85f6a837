// Generation of a large kernel configuration: the merge, the YAML text and its digest, against
// the general-purpose emitter of the YAML library writing the same merged mapping.
#include "common/text/text_utils.h"
#include "common/text/yaml.h"
#include "core/config/real_profile.h"

#include <benchmark/benchmark.h>
#include <yaml-cpp/yaml.h>

#include <string>

namespace {

using namespace quenzit;

// 10,000 proxies of about eight keys with one nested mapping, 100 groups, 30,000 rules, hosts
// and DNS; the settings add hosts, a DNS policy and added rules that need the MATCH search.
MakeRealProfileState largeProfile()
{
    Json proxies = Json::array();
    for (int i = 0; i < 10000; ++i) {
        proxies.push_back({{"name", "node " + std::to_string(i)}, {"type", "vmess"},
            {"server", "s" + std::to_string(i) + ".example.com"}, {"port", 10000 + i},
            {"uuid", "b831381d-6324-4d53-ad4f-8cda48b30811"}, {"alterId", 0}, {"cipher", "auto"},
            {"udp", true}, {"ws-opts", {{"path", "/ray"}, {"headers", {{"Host", "cdn.example.com"}}}}}});
    }
    Json groups = Json::array();
    for (int g = 0; g < 100; ++g) {
        Json members = Json::array();
        for (int i = 0; i < 20; ++i)
            members.push_back("node " + std::to_string(g * 100 + i));
        groups.push_back({{"name", "group " + std::to_string(g)}, {"type", g % 2 ? "url-test" : "select"},
            {"proxies", members}, {"url", "https://www.gstatic.com/generate_204"}, {"interval", 300}});
    }
    Json rules = Json::array();
    for (int i = 0; i < 29999; ++i)
        rules.push_back(
            "DOMAIN-SUFFIX,site" + std::to_string(i) + ".example,group " + std::to_string(i % 100));
    rules.push_back("MATCH,group 0");
    Json hosts = Json::object();
    for (int i = 0; i < 200; ++i)
        hosts["*.host" + std::to_string(i) + ".lan"]
            = "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250);

    MakeRealProfileState state;
    state.profilesPath = "/home/user/.local/share/quenzit/profiles";
    state.profileId = 1234567890123;
    state.rawConfig = {{"mixed-port", 7890}, {"proxies", proxies}, {"proxy-groups", groups}, {"rules", rules},
        {"hosts", hosts},
        {"dns",
            {{"enable", true}, {"nameserver", {"https://doh.pub/dns-query"}},
                {"fake-ip-filter", {"*.lan", "+.local"}}}},
        {"proxy-providers", {{"air", {{"type", "http"}, {"url", "https://sub.example/air"}}}}}};
    state.realPatchConfig.hosts = {{"nas.lan", "10.0.0.5, 10.0.0.6"}, {"router.lan", "192.168.1.1"}};
    state.realPatchConfig.dns.nameserverPolicy = {{"geosite:cn", "223.5.5.5;119.29.29.29"}};
    state.overrideDns = true;
    state.appendSystemDns = true;
    state.addedRules
        = {Rule::parse("DOMAIN,added.example,MATCH", 1), Rule::parse("DOMAIN,other.example,DIRECT", 2)};
    state.defaultUA = "Quenzit/v1.0";
    return state;
}

const MakeRealProfileState& profile()
{
    static const MakeRealProfileState state = largeProfile();
    return state;
}

const Json& merged()
{
    static const Json config = [] {
        MergeNotes notes;
        return mergeRealProfile(profile(), notes);
    }();
    return config;
}

void BM_MergeYamlDigest(benchmark::State& state)
{
    std::size_t bytes = 0;
    profile(); // built once, outside the timing
    for (auto _ : state) {
        // The generation receives its state moved in; the copy for each round is not part of it.
        state.PauseTiming();
        MakeRealProfileState input = profile();
        state.ResumeTiming();
        MergeNotes notes;
        const ProfileText text = buildRealProfile(std::move(input), notes);
        bytes = text.a.size();
        benchmark::DoNotOptimize(text.b.data());
    }
    state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MergeYamlDigest)->Unit(benchmark::kMillisecond);

void BM_CopyState(benchmark::State& state)
{
    profile();
    for (auto _ : state) {
        MakeRealProfileState input = profile();
        benchmark::DoNotOptimize(input.rawConfig.size());
    }
}
BENCHMARK(BM_CopyState)->Unit(benchmark::kMillisecond);

void BM_OwnWriter(benchmark::State& state)
{
    merged();
    for (auto _ : state) {
        const std::string text = yaml().encode(merged());
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_OwnWriter)->Unit(benchmark::kMillisecond);

void BM_Digest(benchmark::State& state)
{
    const std::string text = yaml().encode(merged());
    for (auto _ : state) {
        const std::string digest = toMd5(text);
        benchmark::DoNotOptimize(digest.data());
    }
}
BENCHMARK(BM_Digest)->Unit(benchmark::kMillisecond);

void emitYaml(YAML::Emitter& out, const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object:
        out << YAML::BeginMap;
        for (const auto& [key, item] : value.items()) {
            out << YAML::Key << key << YAML::Value;
            emitYaml(out, item);
        }
        out << YAML::EndMap;
        break;
    case Json::value_t::array:
        out << YAML::BeginSeq;
        for (const auto& item : value)
            emitYaml(out, item);
        out << YAML::EndSeq;
        break;
    case Json::value_t::string:
        out << YAML::DoubleQuoted << value.get_ref<const std::string&>();
        break;
    case Json::value_t::boolean:
        out << value.get<bool>();
        break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        out << value.get<std::int64_t>();
        break;
    case Json::value_t::number_float:
        out << value.get<double>();
        break;
    default:
        out << YAML::Null;
        break;
    }
}

void BM_YamlCppEmitter(benchmark::State& state)
{
    merged();
    for (auto _ : state) {
        YAML::Emitter out;
        emitYaml(out, merged());
        benchmark::DoNotOptimize(out.c_str());
    }
}
BENCHMARK(BM_YamlCppEmitter)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
