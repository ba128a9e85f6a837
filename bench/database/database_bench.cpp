// Bulk restore of 10,000 rules with their links, and the merged added-rule query over them.
#include "database/database.h"
#include "database/rules_dao.h"

#include "await_task.h"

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
