// What an override script costs through the evaluator process (QuickJS): the process's start, the
// request and the answer through its pipes, the engine's work and the process's end, as the client
// waits for it. A small script over a small configuration: goal, the median at most 15 ms. The
// same script over a configuration of 10,000 proxies, in paired rounds beside the evaluator's own
// engine (ScriptEngine) doing the same work inside this process (a new engine, the script, the
// result written and parsed, the engine freed): goal, the median of the pairs' ratios at most 1.25,
// so the process around the engine costs at most a quarter more.
#include "core/config/script_evaluation.h"
#include "script_engine.h"

#include "goals.h"
#include "large_config.h"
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
    ScriptEngine engine {ScriptEngine::Bounds {}};
    const ScriptOutcome outcome = engine.run(kScript, config);
    if (outcome.kind != ScriptOutcome::Kind::object)
        throw std::runtime_error("the engine in this process gave no object");
    return Json::parse(outcome.text);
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

void BM_EvaluatorSmall(benchmark::State& state)
{
    for (auto _ : state)
        roundsMs()["small evaluator"].push_back(timedMs(inEvaluator, smallConfig()));
}
BENCHMARK(BM_EvaluatorSmall)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Both ways in turn, in alternating order, so that the load of a shared machine falls on both
// alike; each pair gives one ratio.
void BM_EvaluatorAgainstInProcessTenThousandProxies(benchmark::State& state)
{
    const std::string& config = largeConfig();
    bool evaluatorFirst = false;
    for (auto _ : state) {
        double evaluator = 0;
        double reference = 0;
        if (evaluatorFirst) {
            evaluator = timedMs(inEvaluator, config);
            reference = timedMs(inProcess, config);
        } else {
            reference = timedMs(inProcess, config);
            evaluator = timedMs(inEvaluator, config);
        }
        evaluatorFirst = !evaluatorFirst;
        roundsMs()["10k evaluator"].push_back(evaluator);
        roundsMs()["10k in-process"].push_back(reference);
        roundsMs()["10k ratio"].push_back(evaluator / reference);
    }
    state.counters["config_bytes"] = static_cast<double>(config.size());
}
BENCHMARK(BM_EvaluatorAgainstInProcessTenThousandProxies)->Unit(benchmark::kMillisecond)->MinTime(10.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Goals only for what ran (a filter may leave some out).
    if (const std::size_t rounds = roundsMs()["small evaluator"].size(); rounds > 0) {
        std::printf("small: %zu rounds; median %.2f ms\n", rounds, medianMs("small evaluator"));
        bench::printGoal(bench::goalAtMost("script_evaluator_ms_small", medianMs("small evaluator"), 15));
    }
    if (const std::size_t rounds = roundsMs()["10k ratio"].size(); rounds > 0) {
        std::printf("10k proxies: %zu pairs; medians: evaluator %.2f ms, its engine in-process %.2f ms, "
                    "ratio %.3f\n",
            rounds, medianMs("10k evaluator"), medianMs("10k in-process"), medianMs("10k ratio"));
        bench::printGoal(
            bench::goalAtMost("script_evaluator_x_in_process_10k_proxies", medianMs("10k ratio"), 1.25));
    }
    return 0;
}
