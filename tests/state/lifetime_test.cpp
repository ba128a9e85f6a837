// When holders are created and dropped: auto-dispose versus kept alive, dispose callbacks,
// mounted, and restarting from a seed.
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

// Holders of these tests' own, kept apart from the app's namesakes that the other files of
// the unit-test program read.
namespace quenzit::test::sample {
namespace {

// Counts the dispose callbacks of Items, Loading and squareProvider together. It is global, so the
// fixture resets it, and a test outside the fixture has to do so itself.
int disposals = 0;

using Selected = Shared<std::set<QString>>;
class Items : public FamilyNotifier<Selected, QString> {
public:
    Selected build() override
    {
        ref().onDispose([] { ++disposals; });
        return Selected();
    }
    void toggle(const QString& entry)
    {
        setState(state().with([&](std::set<QString>& set) {
            // erase returns how many entries it removed. Zero means the entry was not selected, so
            // it is added; toggling twice restores the set.
            if (!set.erase(entry)) {
                set.insert(entry);
            }
        }));
    }
};
const NotifierFamily<Items, QString> itemsProvider {"itemsProvider", Lifetime::autoDispose};

class Loading : public FamilyNotifier<bool, QString> {
public:
    bool build() override
    {
        ref().onDispose([] { ++disposals; });
        return false;
    }
};
// Registers the same kind of dispose callback as Items but is kept alive, so losing its last
// listener must not add to the count.
const NotifierFamily<Loading, QString> loadingProvider {"loadingProvider", Lifetime::keepAlive};

class Number : public AutoDisposeNotifierMixin<int> {
public:
    int build() override { return 0; }
};
const NotifierProvider<Number> numberProvider {"numberProvider", Lifetime::autoDispose};
const Provider<int> squareProvider {"squareProvider", Lifetime::autoDispose, [](Ref& ref) {
                                        // Every run registers its own callback, and a rerun first
                                        // calls the one from the run before, so the count rises on
                                        // recomputes as well as on disposal.
                                        ref.onDispose([] { ++disposals; });
                                        const int n = ref.watch(numberProvider);
                                        return n * n;
                                    }};

class LifetimeTest : public ::testing::Test {
protected:
    void SetUp() override { disposals = 0; }
    ManualLoop loop;
    ProviderContainer container {{}, loop.post()};
};

TEST_F(LifetimeTest, AnAutoDisposeHolderGoesWithItsLastListenerAndStartsAfresh)
{
    const auto screen = itemsProvider(QStringLiteral("rules"));
    auto first = container.listen(screen, [](const Selected*, const Selected&) {});
    auto second = container.listen(screen, [](const Selected*, const Selected&) {});
    // The notifier is held past the holder's disposal, so that mounted() can be asked afterwards
    // and the old notifier compared with the new one.
    auto items = container.notifier(screen);
    items->toggle(QStringLiteral("DOMAIN,example.com"));

    first.close();
    loop.run();
    EXPECT_TRUE(items->mounted()) << "one listener is left";
    EXPECT_EQ(disposals, 0);

    second.close();
    EXPECT_TRUE(items->mounted()) << "disposal waits for the event loop";
    loop.run();
    EXPECT_FALSE(items->mounted());
    EXPECT_EQ(disposals, 1);
    EXPECT_FALSE(container.exists(screen));

    // Listening again builds a new holder, whose set is empty although the old one held an entry.
    auto again = container.listen(screen, [](const Selected*, const Selected&) {});
    EXPECT_TRUE(container.read(screen)->empty()) << "the selection is lost with the screen";
    EXPECT_NE(container.notifier(screen), items) << "a re-created holder has a new notifier";
}

TEST_F(LifetimeTest, AHolderOnlyReadIsDroppedSoonAfterUnlessKeptAlive)
{
    // Neither holder has a listener here. After the loop runs, only the kept-alive one may still
    // exist.
    container.notifier(loadingProvider(QStringLiteral("proxies")))->setState(true);
    container.notifier(numberProvider)->setState(4);
    EXPECT_TRUE(container.exists(numberProvider));
    loop.run();
    EXPECT_FALSE(container.exists(numberProvider));
    // This read builds the holder again, so it gives the initial 0 and not the 4 stored above.
    EXPECT_EQ(container.read(numberProvider), 0);

    auto listening
        = container.listen(loadingProvider(QStringLiteral("proxies")), [](const bool*, const bool&) {});
    // Gaining and then losing a listener must not make a kept-alive holder disposable either.
    listening.close();
    loop.run();
    EXPECT_TRUE(container.exists(loadingProvider(QStringLiteral("proxies"))));
    EXPECT_TRUE(container.read(loadingProvider(QStringLiteral("proxies"))))
        << "a kept-alive holder keeps its state";
    EXPECT_EQ(disposals, 0);
}

TEST_F(LifetimeTest, AWatchingHolderKeepsItsInputsAndReleasesThemWhenItGoes)
{
    auto subscription = container.listen(squareProvider, [](const int*, const int&) {});
    // Runs the square again, 3 * 3 = 9. That calls the callback of the first run, so the count is
    // 1 before anything is disposed.
    container.notifier(numberProvider)->setState(3);
    loop.run();
    EXPECT_TRUE(container.exists(numberProvider)) << "watched by a live holder";
    EXPECT_EQ(container.read(squareProvider), 9);
    EXPECT_EQ(disposals, 1) << "a recompute first runs the callbacks of the previous run";

    subscription.close();
    // One run of the loop is enough for both: once the square goes, nothing watches the number and
    // it goes too. The number has no callback, so the count rises only to 2.
    loop.run();
    EXPECT_FALSE(container.exists(squareProvider));
    EXPECT_FALSE(container.exists(numberProvider));
    EXPECT_EQ(disposals, 2);
}

std::vector<int> seenByWatcher;
const Provider<int> echoProvider {
    "echoProvider", Lifetime::autoDispose, [](Ref& ref) {
        // Unlike a watch, a listen does not run this body again; it passes each later value to the
        // callback. The number's initial 0 is not reported.
        ref.listen(numberProvider, [](const int*, const int& next) { seenByWatcher.push_back(next); });
        return 0;
    }};

TEST_F(LifetimeTest, AListenFromAHolderEndsWithThatHolder)
{
    seenByWatcher.clear();
    auto subscription = container.listen(echoProvider, [](const int*, const int&) {});
    container.notifier(numberProvider)->setState(1);
    subscription.close();
    loop.run();
    EXPECT_FALSE(container.exists(echoProvider));
    EXPECT_FALSE(container.exists(numberProvider)) << "the ended listen no longer keeps its holder";
    // Builds a new number holder that nobody listens to, so 2 must not appear among the seen
    // values.
    container.notifier(numberProvider)->setState(2);
    EXPECT_EQ(seenByWatcher, std::vector<int> {1});
}

class RealTunEnable : public AutoDisposeNotifierMixin<bool> {
public:
    bool build() override { return true; }
};
const NotifierProvider<RealTunEnable> realTunEnableProvider {"realTunEnableProvider", Lifetime::autoDispose};

TEST(SeededLifetime, ADisposedSeededHolderRestartsFromItsSeed)
{
    ManualLoop loop;
    // The seed is false, while build() returns true and the value stored next is also true. Only a
    // restart from the seed can therefore give false at the end.
    ProviderContainer container({realTunEnableProvider.overrideWithValue(false)}, loop.post());
    container.notifier(realTunEnableProvider)->setState(true);
    EXPECT_TRUE(container.read(realTunEnableProvider)) << "read within the same operation";
    loop.run();
    EXPECT_FALSE(container.read(realTunEnableProvider)) << "not the last value, not build's default";
}

TEST(ContainerEnd, DisposesEveryHolderAndLeavesSubscriptionsHarmless)
{
    // This test does not use the fixture, so it resets the count itself.
    disposals = 0;
    ManualLoop loop;
    // Held by pointer so that the container can be destroyed in the middle of the test, while the
    // loop, a subscription and a notifier live on.
    auto container = std::make_unique<ProviderContainer>(std::vector<Override> {}, loop.post());
    auto subscription = container->listen(squareProvider, [](const int*, const int&) {});
    container->read(loadingProvider(QStringLiteral("profiles")));
    auto notifier = container->notifier(numberProvider);
    container.reset();
    // The square and the kept-alive loading holder each add one. The number holder goes as well
    // but registers no callback.
    EXPECT_EQ(disposals, 2);
    EXPECT_FALSE(notifier->mounted());
    EXPECT_FALSE(subscription.active());
    subscription.close();
    notifier->setState(5); // a late store on a gone holder goes nowhere
    // Runs whatever is still queued after the container has gone.
    loop.run();
}

} // namespace
} // namespace quenzit::test::sample
