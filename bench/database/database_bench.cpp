// Bulk restore of 10,000 rules with their links, and the merged added-rule query over them; the
// opening of a file with 30,000 rules, whose integrity check (every row looked up in its table's
// indexes) runs before start-up reads anything: goal, its median at most 100 ms.
#include "database/database.h"
#include "database/rules_dao.h"

#include "await_task.h"
#include "goals.h"
#include "timed_rounds.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quenzit;
using namespace quenzit::db;
using quenzit::testkit::awaitTask;

namespace {

constexpr int kRules = 10'000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> database;
    std::vector<Rule> rules;
    std::vector<ProfileRuleLink> links;

    Fixture()
    {
        database = std::make_unique<Database>(
            Database::Options {[p = dir.filePath("database.sqlite").toStdString()] { return p; }, {}});
        for (int i = 0; i < kRules; ++i) {
            rules.push_back(Rule::parse("DOMAIN-SUFFIX,host" + std::to_string(i) + ".example,DIRECT", i + 1));
            // Half global, half added to profile 7.
            if (i % 2)
                links.push_back({std::nullopt, i + 1, std::nullopt, std::nullopt});
            else
                links.push_back({7, i + 1, RuleScene::added, std::nullopt});
        }
    }
};

void BM_RestoreTenThousandRules(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
        awaitTask(fixture.database->restore({}, {}, fixture.rules, fixture.links, {}));
    state.SetItemsProcessed(state.iterations() * kRules);
}
BENCHMARK(BM_RestoreTenThousandRules)->Unit(benchmark::kMillisecond);

void BM_QueryAddedRulesOverTenThousand(benchmark::State& state)
{
    Fixture fixture;
    awaitTask(fixture.database->restore({}, {}, fixture.rules, fixture.links, {}));
    RulesDao dao(*fixture.database);
    auto query = dao.queryAddedRules(7);
    std::size_t count = 0;
    for (auto _ : state)
        count = awaitTask(query.get()).size();
    if (count != std::size_t(kRules))
        state.SkipWithError("wrong number of merged rules");
    state.SetItemsProcessed(state.iterations() * kRules);
}
BENCHMARK(BM_QueryAddedRulesOverTenThousand)->Unit(benchmark::kMillisecond);

// A user's large set: 30,000 rules, each in one profile's added rules, and 100 custom groups.
struct LargeFile {
    static constexpr int kLargeRules = 30'000;
    QTemporaryDir dir;
    std::string path = dir.filePath("database.sqlite").toStdString();

    LargeFile()
    {
        std::vector<Rule> rules;
        std::vector<ProfileRuleLink> links;
        for (int i = 0; i < kLargeRules; ++i) {
            rules.push_back(Rule::parse(
                "DOMAIN-SUFFIX,host" + std::to_string(i) + ".example,PROXY" + std::to_string(i % 50), i + 1));
            links.push_back({7, i + 1, RuleScene::added, std::nullopt});
        }
        std::vector<ProxyGroup> groups;
        for (int i = 0; i < 100; ++i) {
            ProxyGroup group;
            group.profileId = 7;
            group.id = i + 1;
            group.name = "G" + std::to_string(i);
            groups.push_back(group);
        }
        Database database(Database::Options {[p = path] { return p; }, {}});
        awaitTask(database.restore({}, {}, rules, links, groups));
    }
};

// The opening as start-up meets it: the file opened and checked on the worker before the first
// statement runs.
void BM_OpenThirtyThousandRules(benchmark::State& state)
{
    static const LargeFile file;
    for (auto _ : state) {
        const auto started = bench::Clock::now();
        {
            Database database(Database::Options {[p = file.path] { return p; }, {}});
            awaitTask(database.select({"SELECT 1", {}}));
        }
        bench::roundsMs()["open"].push_back(bench::msSince(started));
    }
}
BENCHMARK(BM_OpenThirtyThousandRules)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The two checks alone on the same file: what the full one adds to the quick one.
void BM_IntegrityCheckOfThirtyThousandRules(benchmark::State& state)
{
    static const LargeFile file;
    const auto check = static_cast<SqliteConnection::IntegrityCheck>(state.range(0));
    const std::string name = check == SqliteConnection::IntegrityCheck::full ? "full" : "quick";
    SqliteConnection connection(file.path);
    for (auto _ : state) {
        const auto started = bench::Clock::now();
        if (!connection.integrityFaults(check).empty())
            state.SkipWithError("the file is not sound");
        bench::roundsMs()[name].push_back(bench::msSince(started));
    }
}
BENCHMARK(BM_IntegrityCheckOfThirtyThousandRules)
    ->Arg(int(SqliteConnection::IntegrityCheck::quick))
    ->Arg(int(SqliteConnection::IntegrityCheck::full))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Goals only for what ran (a filter may leave some out).
    using namespace quenzit::bench;
    if (!roundsMs()["full"].empty())
        std::printf("checks of 30,000 rules, medians: quick %.2f ms, full %.2f ms\n", medianMs("quick"),
            medianMs("full"));
    if (!roundsMs()["open"].empty())
        printGoal(goalAtMost("database_open_30000_rules_median_ms", medianMs("open"), 100));
    return 0;
}
