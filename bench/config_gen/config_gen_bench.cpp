// Generation of a large kernel configuration: the merge, the YAML text and its digest, against
// the general-purpose emitter of the YAML library writing the same merged mapping. Goals: the
// generation's median at most 20 ms, and at least ten times as fast as that emitter's median in
// the same run; from 10,000 to 100,000 proxies the time grows no more than linearly (at most
// 12 times for ten times the size).
#include "common/text/text_utils.h"
#include "common/text/yaml.h"
#include "core/config/real_profile.h"
#include "goals.h"
#include "rounds.h"

#include <benchmark/benchmark.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace quenzit;

using bench::medianMs;
using bench::msSince;
using bench::roundsMs;
using Clock = bench::RoundClock;

// `proxyCount` proxies of about eight keys with one nested mapping, 100 groups, three rules a
// proxy, hosts and DNS; the settings add hosts, a DNS policy and added rules that need the MATCH
// search. The default is the measured size: 10,000 proxies and 30,000 rules.
MakeRealProfileState largeProfile(int proxyCount = 10000)
{
    Json proxies = Json::array();
    for (int i = 0; i < proxyCount; ++i) {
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
    for (int i = 0; i < proxyCount * 3 - 1; ++i)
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

// One generation from the state, timed by itself: the state's copy for the round (the generation
// receives it moved in) is made before the clock starts. The first run of each size is preceded
// by one generation that is not counted, as a warm-up round: the first one after the state was
// built finds the heap in the state of the building, not of the rounds.
void generateRounds(benchmark::State& state, const MakeRealProfileState& source, const std::string& name)
{
    static std::set<std::string> warmed;
    if (warmed.insert(name).second) {
        MergeNotes notes;
        benchmark::DoNotOptimize(buildRealProfile(source, notes).b.data());
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MakeRealProfileState input = source;
        state.ResumeTiming();
        const auto started = Clock::now();
        MergeNotes notes;
        const ProfileText text = buildRealProfile(std::move(input), notes);
        bytes = text.a.size();
        benchmark::DoNotOptimize(text.b.data());
        roundsMs()[name].push_back(msSince(started));
    }
    state.counters["text_bytes"] = static_cast<double>(bytes);
}

void BM_MergeYamlDigest(benchmark::State& state)
{
    profile(); // built once, outside the timing
    generateRounds(state, profile(), "generation");
}
BENCHMARK(BM_MergeYamlDigest)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 1,000, 10,000 and 100,000 proxies with three rules each: the growth with the size. A second of
// rounds each, so the 100,000 have enough for a median (at the library's default half second they
// had three or four).
void BM_MergeYamlDigestBySize(benchmark::State& state)
{
    const int proxies = static_cast<int>(state.range(0));
    const MakeRealProfileState source = largeProfile(proxies);
    generateRounds(state, source, "generation " + std::to_string(proxies));
}
BENCHMARK(BM_MergeYamlDigestBySize)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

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
        const auto started = Clock::now();
        YAML::Emitter out;
        emitYaml(out, merged());
        benchmark::DoNotOptimize(out.c_str());
        roundsMs()["yaml-cpp"].push_back(msSince(started));
    }
}
BENCHMARK(BM_YamlCppEmitter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Goals only for what ran (a filter may leave some out).
    using namespace quenzit::bench;
    const double generation = medianMs("generation");
    const double emitter = medianMs("yaml-cpp");
    std::printf("generation median %.2f ms of %zu rounds; yaml-cpp's emitter median %.2f ms of %zu rounds\n",
        generation, roundsMs()["generation"].size(), emitter, roundsMs()["yaml-cpp"].size());
    if (generation > 0)
        printGoal(goalAtMost("merge_yaml_digest_10k_proxies_median_ms", generation, 20));
    if (generation > 0 && emitter > 0)
        printGoal(goalAtLeast("merge_yaml_digest_speed_over_yaml_cpp_emitter_x", emitter / generation, 10));
    const double small = medianMs("generation 10000");
    const double large = medianMs("generation 100000");
    if (small > 0 && large > 0) {
        std::printf(
            "1,000 / 10,000 / 100,000 proxies: %.2f / %.2f / %.2f ms (medians of %zu / %zu / %zu rounds)\n",
            medianMs("generation 1000"), small, large, roundsMs()["generation 1000"].size(),
            roundsMs()["generation 10000"].size(), roundsMs()["generation 100000"].size());
        printGoal(goalAtMost("merge_yaml_digest_growth_10k_to_100k_proxies_x", large / small, 12));
    }
    return 0;
}
