// Asynchronous holders: fed by a stream (a watched query) or a one-shot result; loading, data and
// error keep the last data; stale deliveries are ignored.
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

// Holders of these tests' own, kept apart from the app's namesakes that the other files of
// the unit-test program read.
namespace quenzit::test::sample {
namespace {

using Labels = std::vector<QString>;
// Scripts and rawScriptsProvider read this when they build. The fixture points it at its own
// controller in SetUp and clears it in TearDown, so those holders may only be built while an
// AsyncHolderTest runs.
StreamController<Labels>* query = nullptr;

// Like the database-backed lists: listeners hear only when the carried list changes.
class Scripts : public AsyncNotifierMixin<Labels> {
public:
    AsyncSource<Labels> build() override { return query->stream(); }
    bool updateShouldNotify(const AsyncValue<Labels>& previous, const AsyncValue<Labels>& next) const override
    {
        // Compares what the two states carry, not their kind: a second delivery of {"a"}, or an
        // error that keeps {"a"}, reaches no listener, though a read does show the new kind.
        return !previous.sameValue(next);
    }
};
const NotifierProvider<Scripts> scriptsProvider {"scriptsProvider", Lifetime::autoDispose};

class AsyncHolderTest : public ::testing::Test {
protected:
    void SetUp() override { query = &controller; }
    void TearDown() override { query = nullptr; }

    StreamController<Labels> controller;
    ManualLoop loop;
    // Built from loop.post(), so loop must be declared first. Members are destroyed in reverse
    // order, so the container goes while the loop and the controller still exist.
    ProviderContainer container {{}, loop.post()};
};

TEST_F(AsyncHolderTest, AStreamFedHolderFollowsItsDeliveries)
{
    Heard<AsyncValue<Labels>> heard;
    auto subscription = container.listen(scriptsProvider, heard.callback());
    // Reads afresh on each call, so every check below sees the holder as the last step left it.
    const auto state = [&] { return container.read(scriptsProvider); };
    EXPECT_TRUE(state().isLoading());
    EXPECT_EQ(state().valueOrNull(), nullptr);

    const auto failure = std::make_exception_ptr(std::runtime_error("disk I/O error"));
    struct Step {
        const char* what;
        std::function<void()> act;
        AsyncValue<Labels>::Kind kind;
        Labels carried;
        // The total since the test began, not the calls made by this one step.
        std::size_t heardSoFar;
    };
    // The steps share one holder and build on each other, so their order matters. Going from no
    // list to an empty one counts as a change (1), {"a"} makes 2, the equal list and the failure
    // add nothing, and the last step makes 3.
    const std::vector<Step> steps = {
        {"first delivery, empty", [&] { controller.add({}); }, AsyncValue<Labels>::Kind::data, {}, 1},
        {"a new list", [&] { controller.add({"a"}); }, AsyncValue<Labels>::Kind::data, {"a"}, 2},
        {"an equal list", [&] { controller.add({"a"}); }, AsyncValue<Labels>::Kind::data, {"a"}, 2},
        {"a failure keeps the list", [&] { controller.addError(failure); }, AsyncValue<Labels>::Kind::error,
            {"a"}, 2},
        {"an optimistic change",
            [&] {
                // Changes the holder directly, with no delivery from the controller, and turns the
                // error of the step before back into data.
                container.notifier(scriptsProvider)->setValue({"a", "b"});
            },
            AsyncValue<Labels>::Kind::data, {"a", "b"}, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(state().kind(), step.kind);
        // Must stop the test when it fails, because the next line dereferences the pointer.
        ASSERT_NE(state().valueOrNull(), nullptr);
        EXPECT_EQ(*state().valueOrNull(), step.carried);
        EXPECT_EQ(heard.calls.size(), step.heardSoFar);
    }
    // This error carries no earlier data; value() rethrows the stored exception with its own type.
    EXPECT_THROW(AsyncValue<Labels>::error(failure).value(), std::runtime_error);

    subscription.close();
    // Closing the last subscription only schedules disposal, so the loop has to run before the
    // listener count is checked.
    loop.run();
    EXPECT_EQ(controller.listenerCount(), 0u) << "disposal ends the watched query";
}

TEST_F(AsyncHolderTest, SettingAValueWhileLoadingGivesDataAtOnce)
{
    // The callback does nothing; the subscription is there to keep the auto-dispose holder alive.
    auto subscription = container.listen(scriptsProvider, [](const auto*, const auto&) {});
    container.notifier(scriptsProvider)->setValue({"x"});
    EXPECT_EQ(container.read(scriptsProvider).kind(), AsyncValue<Labels>::Kind::data);
    // The stream stays connected after setValue, so its next delivery replaces the value set by
    // hand.
    controller.add({"x", "y"});
    EXPECT_EQ(container.read(scriptsProvider).value(), (Labels {"x", "y"}));
}

// One gate per run of fetchedProvider, in the order of the runs. The unique_ptr keeps each Gate at
// a fixed address when the vector grows, which fetch needs because it holds a reference while
// suspended.
std::vector<std::unique_ptr<Gate<int>>> gates;

QCoro::Task<int> fetch(Gate<int>& gate, int offset)
{
    // The offset is copied into the coroutine, so a later generation does not alter a run already
    // waiting. Opening the gate with 100 in generation 0 gives 100 + 0 = 100.
    co_return co_await gate.wait() + offset;
}

class Generation : public AutoDisposeNotifierMixin<int> {
public:
    int build() override { return 0; }
};
const NotifierProvider<Generation> generationProvider {"generationProvider", Lifetime::keepAlive};

const FutureProvider<int> fetchedProvider {"fetchedProvider", Lifetime::autoDispose, [](Ref& ref) {
                                               // Watching the generation is the reload switch: each
                                               // new number runs this body again, adds a gate and
                                               // supersedes the run before.
                                               const int offset = ref.watch(generationProvider);
                                               gates.push_back(std::make_unique<Gate<int>>());
                                               return fetch(*gates.back(), offset);
                                           }};

TEST_F(AsyncHolderTest, AOneShotHolderReloadsKeepingItsDataAndIgnoresStaleResults)
{
    // The vector is global, so it is emptied to make gates[0] this test's first run.
    gates.clear();
    auto subscription = container.listen(fetchedProvider, [](const auto*, const auto&) {});
    EXPECT_TRUE(container.read(fetchedProvider).isLoading());
    gates[0]->open(100);
    EXPECT_EQ(container.read(fetchedProvider).value(), 100);

    container.notifier(generationProvider)->setState(1);
    // The second run has begun by the time setState returns; the loop has not run yet.
    ASSERT_EQ(gates.size(), 2u);
    const auto reloading = container.read(fetchedProvider);
    EXPECT_TRUE(reloading.isLoading());
    EXPECT_EQ(*reloading.valueOrNull(), 100) << "the last data stays while reloading";

    container.notifier(generationProvider)->setState(2);
    ASSERT_EQ(gates.size(), 3u);
    gates[1]->open(1); // the result of a superseded run
    // Had the late result been taken, the holder would now show data, 1 + 1 = 2.
    EXPECT_TRUE(container.read(fetchedProvider).isLoading());
    gates[2]->fail(std::make_exception_ptr(std::runtime_error("timeout")));
    const auto failed = container.read(fetchedProvider);
    EXPECT_TRUE(failed.hasError());
    EXPECT_EQ(*failed.valueOrNull(), 100);

    // Starts a fourth run, which is still waiting when the holder is disposed below.
    container.notifier(generationProvider)->setState(3);
    subscription.close();
    loop.run();
    EXPECT_FALSE(container.exists(fetchedProvider));
    gates.back()->open(5); // arrives after disposal: dropped
    EXPECT_TRUE(container.read(fetchedProvider).isLoading()) << "a new use starts a new run";
    for (auto& gate : gates) {
        if (gate->waiting()) {
            gate->open(0); // lets the last run finish so nothing waits past the test
        }
    }
}

} // namespace
} // namespace quenzit::test::sample

namespace quenzit::test::sample {
namespace {

// Tells every change of state, also between data and error.
const StreamProvider<Labels> rawScriptsProvider {
    "rawScriptsProvider", Lifetime::autoDispose, [](Ref&) { return query->stream(); }};

// Like a script looked up by id: waits for the list's data, fails with the list's error.
const AsyncProviderFamily<QString, qint64> labelAtProvider {
    "labelAtProvider", Lifetime::autoDispose, [](Ref& ref, const qint64& index) -> AsyncSource<QString> {
        // Every change of the raw list, errors included, runs this body again, so a pending result
        // is replaced once data or an error arrives.
        const AsyncValue<Labels> labels = ref.watch(rawScriptsProvider);
        if (labels.isLoading()) {
            return AsyncSource<QString>::pending();
        }
        const Labels& list = labels.value(); // raises the list's error
        // An index at or past the end gives a null QString instead of an error, for instance index
        // 2 of {"a", "b"}.
        return index < static_cast<qint64>(list.size()) ? list[index] : QString();
    }};

TEST_F(AsyncHolderTest, AHolderWaitingForAnotherFollowsItsDataAndError)
{
    auto subscription = container.listen(labelAtProvider(1), [](const auto*, const auto&) {});
    EXPECT_TRUE(container.read(labelAtProvider(1)).isLoading());
    controller.add({"a", "b"});
    EXPECT_EQ(container.read(labelAtProvider(1)).value(), QStringLiteral("b"));
    controller.addError(std::make_exception_ptr(std::runtime_error("database is locked")));
    const auto failed = container.read(labelAtProvider(1));
    ASSERT_TRUE(failed.hasError());
    EXPECT_EQ(*failed.valueOrNull(), QStringLiteral("b"));
    // value() throws although "b" is still held; after an error the kept data is reached only
    // through valueOrNull().
    EXPECT_THROW(failed.value(), std::runtime_error);
}

} // namespace
} // namespace quenzit::test::sample
