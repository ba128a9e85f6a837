// What running an override script in the evaluator process adds to an evaluation: the evaluator's
// start, the request and the answer through its pipes, and its end, against the same engine work
// done inside this process (a new engine, the script over the configuration, the result read back
// and parsed, the engine freed). Measured for a small script over a small configuration and over
// one of 10,000 proxies, the two ways in turn; goal for each: the median of the pairs' differences
// at most 50 ms.
#include "core/config/script_evaluation.h"

#include "goals.h"
#include "large_config.h"
#include "script_engine.h"
#include "timed_rounds.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

using namespace quenzit;
using bench::medianMs;
using bench::roundsMs;

constexpr const char* kScript = "function main(config) { config.mode = 'global'; return config; }";

const std::string& smallConfig()
{
    static const std::string text
        = R"({"mode":"rule","mixed-port":7890,"proxies":[{"name":"a","type":"ss","port":443}],"proxy-providers":{}})";
    return text;
}

const std::string& largeConfig()
{
    static const std::string text = bench::largeKernelConfig(10000).dump();
    return text;
}

Json inEvaluator(const std::string& config)
{
    return evaluateScript(
        kScript, config, ScriptSandbox {.evaluator = QStringLiteral(QUENZIT_BENCH_EVALUATOR_PATH)});
}

Json inProcess(const std::string& config)
{
    ScriptEngine engine;
    const auto [kind, text] = engine.run(kScript, config);
    if (kind != script_protocol::AnswerKind::object)
        throw std::runtime_error(text);
    return Json::parse(text);
}

double timedMs(Json (*evaluate)(const std::string&), const std::string& config)
{
    const auto started = bench::Clock::now();
    const Json result = evaluate(config);
    const double ms = bench::msSince(started);
    if (result.value("mode", std::string()) != "global")
        throw std::runtime_error("the script's change is missing");
    return ms;
}

// Both ways in turn, in alternating order, so that the load of a shared machine falls on both
// alike; each pair gives one figure of the added cost.
void addedCostRounds(benchmark::State& state, const std::string& name, const std::string& config)
{
    bool evaluatorFirst = false;
    for (auto _ : state) {
        double evaluator = 0;
        double here = 0;
        if (evaluatorFirst) {
            evaluator = timedMs(inEvaluator, config);
            here = timedMs(inProcess, config);
        } else {
            here = timedMs(inProcess, config);
            evaluator = timedMs(inEvaluator, config);
        }
        evaluatorFirst = !evaluatorFirst;
        roundsMs()[name + " evaluator"].push_back(evaluator);
        roundsMs()[name + " in-process"].push_back(here);
        roundsMs()[name + " added"].push_back(evaluator - here);
    }
    state.counters["config_bytes"] = static_cast<double>(config.size());
}

void BM_AddedCostSmall(benchmark::State& state)
{
    addedCostRounds(state, "small", smallConfig());
}
BENCHMARK(BM_AddedCostSmall)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_AddedCostTenThousandProxies(benchmark::State& state)
{
    addedCostRounds(state, "10k", largeConfig());
}
BENCHMARK(BM_AddedCostTenThousandProxies)->Unit(benchmark::kMillisecond)->MinTime(10.0);

void printAddedCost(const std::string& size, const std::string& goal)
{
    const std::size_t rounds = roundsMs()[size + " added"].size();
    if (rounds == 0)
        return;
    std::printf("%s: %zu pairs; medians: evaluator %.2f ms, in-process %.2f ms, added %.2f ms\n",
        size.c_str(), rounds, medianMs(size + " evaluator"), medianMs(size + " in-process"),
        medianMs(size + " added"));
    bench::printGoal(bench::goalAtMost(goal, medianMs(size + " added"), 50));
}

} // namespace

int main(int argc, char** argv)
{
    // The in-process rounds' engine needs an application object.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Goals only for what ran (a filter may leave some out).
    printAddedCost("small", "script_evaluator_added_ms_small");
    printAddedCost("10k", "script_evaluator_added_ms_10k_proxies");
    return 0;
}
