// The bridge a screen binds to: a property that follows a holder and keeps it alive.
#include "state/holder_registry.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace quenzit::test {
namespace {

// Counts runs of the dispose callback that Draft registers in build(). It is global, so SetUp
// resets it.
int draftDisposals = 0;

class Draft : public AutoDisposeNotifierMixin<QString> {
public:
    QString build() override
    {
        // Registered anew by each build, so every Draft holder that goes adds one.
        ref().onDispose([] { ++draftDisposals; });
        return QStringLiteral("empty");
    }
};
const NotifierProvider<Draft> draftProvider {"draftProvider", Lifetime::autoDispose};
const Provider<int> draftLengthProvider {"draftLengthProvider", Lifetime::autoDispose,
    [](Ref& ref) { return static_cast<int>(ref.watch(draftProvider).size()); }};
class Editor : public AutoDisposeNotifierMixin<QString> {
public:
    QString build() override { throw StateError("Initialization RuleProvider error"); }
};
// The registry finds holders by this text, so bind() needs "ruleProvider" and not the variable's
// name.
const NotifierProvider<Editor> editedRuleProvider {"ruleProvider", Lifetime::autoDispose};

class HolderBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        draftDisposals = 0;
        // Only draftProvider is registered as writable; write() on a binding to the length returns
        // false.
        registry.addWritable(draftProvider);
        registry.add(draftLengthProvider);
        registry.add(editedRuleProvider);
    }
    ManualLoop loop;
    ProviderContainer container {{}, loop.post()};
    // The registry uses the container and the container uses the loop, so this order of
    // declaration lets them be destroyed in the opposite one.
    HolderRegistry registry {container};
};

TEST_F(HolderBindingTest, ABindingFollowsItsHolderAndSignalsEachChange)
{
    std::unique_ptr<HolderBinding> length(registry.bind(QStringLiteral("draftLengthProvider")));
    std::unique_ptr<HolderBinding> draft(registry.bind(QStringLiteral("draftProvider")));
    ASSERT_TRUE(length && draft);
    // The length of "empty".
    EXPECT_EQ(length->value(), QVariant(5));
    EXPECT_FALSE(length->writable());
    int changed = 0;
    // Connected after binding, so the initial value is not counted. The first write takes the
    // length from 5 to 11; the second leaves it at 11.
    QObject::connect(length.get(), &HolderBinding::valueChanged, [&changed] { ++changed; });

    EXPECT_TRUE(draft->write(QStringLiteral("hello world")));
    EXPECT_EQ(draft->value(), QVariant(QStringLiteral("hello world")));
    EXPECT_EQ(length->value(), QVariant(11));
    EXPECT_TRUE(draft->write(QStringLiteral("HELLO WORLD"))); // same length: no new value
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(length->write(3)) << "a computed holder is read-only";

    EXPECT_EQ(registry.bind(QStringLiteral("noSuchProvider")), nullptr);
    // The names come back sorted: draftProvider was registered first but is listed second.
    EXPECT_EQ(registry.names(), (QStringList {"draftLengthProvider", "draftProvider", "ruleProvider"}));
}

TEST_F(HolderBindingTest, ABindingKeepsAnAutoDisposeHolderAliveUntilReleased)
{
    std::unique_ptr<HolderBinding> draft(registry.bind(QStringLiteral("draftProvider")));
    draft->write(QStringLiteral("unsaved"));
    // Gives a scheduled disposal its chance to happen; the open binding must prevent it.
    loop.run();
    EXPECT_EQ(draftDisposals, 0);
    EXPECT_EQ(container.read(draftProvider), QStringLiteral("unsaved"));

    // Lets go of the holder while the binding object still exists. Destroying that object
    // afterwards must not count as another disposal.
    draft->release();
    loop.run();
    EXPECT_EQ(draftDisposals, 1);
    draft.reset();
    std::unique_ptr<HolderBinding> again(registry.bind(QStringLiteral("draftProvider")));
    EXPECT_EQ(again->value(), QVariant(QStringLiteral("empty")));
    again.reset();
    loop.run();
    EXPECT_EQ(draftDisposals, 2) << "destroying a binding also lets the holder go";
}

TEST_F(HolderBindingTest, AHolderThatCannotBuildShowsItsError)
{
    // bind() still returns a binding when build() throws; the message goes to error() and the
    // value is an invalid QVariant.
    std::unique_ptr<HolderBinding> rule(registry.bind(QStringLiteral("ruleProvider")));
    EXPECT_EQ(rule->error(), QStringLiteral("Initialization RuleProvider error"));
    EXPECT_FALSE(rule->value().isValid());
}

} // namespace
} // namespace quenzit::test
