// How a holder decides that a new value is a change: records by value, held collections by
// identity, update() storing only a different value.
#include "test_support.h"

#include "state/shared_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

// Holders of these tests' own, kept apart from the app's namesakes that the other files of
// the unit-test program read.
namespace quenzit::test::sample {
namespace {

// Checked while compiling, so letting a bare vector or QList be held stops the build instead of
// failing a test.
static_assert(!HolderState<std::vector<int>>, "plain collections must be held as Shared");
static_assert(!HolderState<QList<QString>>, "plain collections must be held as Shared");
static_assert(HolderState<Shared<std::vector<int>>>);
static_assert(HolderState<Section>);

class SectionSetting : public AutoDisposeNotifierMixin<Section> {
public:
    // Section's own defaults, port 7890 and mode "rule", are what the record cases start from.
    Section build() override { return {}; }
};
const NotifierProvider<SectionSetting> sectionSettingProvider {"sectionSettingProvider", Lifetime::keepAlive};

using Names = Shared<std::vector<QString>>;
class NameList : public AutoDisposeNotifierMixin<Names> {
public:
    Names build() override { return Names({QStringLiteral("home"), QStringLiteral("office")}); }
};
const NotifierProvider<NameList> nameListProvider {"nameListProvider", Lifetime::keepAlive};

class Flag : public AutoDisposeNotifierMixin<bool> {
public:
    bool build() override { return false; }
};
const NotifierProvider<Flag> flagProvider {"flagProvider", Lifetime::keepAlive};

// Equal by value only; stamp tells whether a stored value was replaced.
struct Stamped {
    int value = 0;
    int stamp = 0;
    bool operator==(const Stamped& other) const { return value == other.value; }
};
class StampedSetting : public AutoDisposeNotifierMixin<Stamped> {
public:
    Stamped build() override { return {1, 1}; }
};
const NotifierProvider<StampedSetting> stampedProvider {"stampedProvider", Lifetime::keepAlive};

TEST(UpdateSemantics, RecordChangesNotifyOnlyWhenUnequal)
{
    struct Case {
        const char* what;
        std::function<void(SectionSetting&)> change;
        int expectedCalls;
        Section expected;
    };
    const std::vector<Case> cases = {
        {"store an equal record", [](SectionSetting& n) { n.setState(Section {}); }, 0, Section {}},
        {"update rebuilding the same record",
            [](SectionSetting& n) { n.update([](Section s) {
                                        return Section {s.port, s.mode};
                                    }); }, 0,
            Section {}},
        {"update changing one field",
            [](SectionSetting& n) {
                n.update([](Section s) {
                    // The record comes in by value, so this edits a copy. Port 7891 against the
                    // stored 7890 makes the result unequal, hence the one expected call.
                    s.port = 7891;
                    return s;
                });
            },
            1, Section {7891, QStringLiteral("rule")}},
        {"store a different record",
            [](SectionSetting& n) {
                n.setState(Section {1, QStringLiteral("global")});
            },
            1, Section {1, QStringLiteral("global")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // post() hands the container a callback that points at this loop, so the loop is declared
        // first and destroyed last. No test here calls run(), so the listener calls counted must
        // come during setState or update, not from deferred work.
        ManualLoop loop;
        ProviderContainer container({}, loop.post());
        Heard<Section> heard;
        // A case that expects 0 calls also shows that listening does not by itself report the
        // current value.
        auto subscription = container.listen(sectionSettingProvider, heard.callback());
        c.change(*container.notifier(sectionSettingProvider));
        EXPECT_EQ(static_cast<int>(heard.calls.size()), c.expectedCalls);
        EXPECT_EQ(container.read(sectionSettingProvider), c.expected);
    }
}

TEST(UpdateSemantics, UpdateWithEqualResultStoresNothing)
{
    ManualLoop loop;
    ProviderContainer container({}, loop.post());
    auto notifier = container.notifier(stampedProvider);
    // Stamped compares value alone, so {1, 2} equals the stored {1, 1}. Only the stamp can show
    // that update() dropped the result.
    notifier->update([](Stamped s) { return Stamped {s.value, 2}; });
    EXPECT_EQ(notifier->state().stamp, 1) << "an equal result must not replace the state";
    // {1, 3} is equal as well, yet setState replaces what is held. This is about storage only; the
    // record cases show that storing an equal value stays silent.
    notifier->setState(Stamped {1, 3});
    EXPECT_EQ(notifier->state().stamp, 3) << "a plain store always stores";
}

TEST(UpdateSemantics, CollectionsCompareByIdentity)
{
    ManualLoop loop;
    ProviderContainer container({}, loop.post());
    Heard<Names> heard;
    auto subscription = container.listen(nameListProvider, heard.callback());
    auto notifier = container.notifier(nameListProvider);
    const Names before = notifier->state();

    notifier->setState(before);
    EXPECT_TRUE(heard.calls.empty()) << "the same collection object is never a change";

    // Copying the vector and wrapping it again gives equal elements in a different object, so this
    // store is a change where the one above was not.
    notifier->setState(Names(*before));
    ASSERT_EQ(heard.calls.size(), 1u) << "a new collection with equal elements is a change";
    EXPECT_TRUE(heard.calls[0].first->isSameAs(before));

    // with() lets the lambda edit a list and returns a new collection, so the state grows to three
    // names while before still holds two.
    notifier->update(
        [](const Names& names) { return names.with([](auto& list) { list.push_back("cafe"); }); });
    ASSERT_EQ(heard.calls.size(), 2u);
    EXPECT_EQ(notifier->state()->size(), 3u);
    EXPECT_EQ(before->size(), 2u) << "the stored collection is never changed in place";
}

TEST(UpdateSemantics, BooleanSetToItsValueIsSilent)
{
    ManualLoop loop;
    ProviderContainer container({}, loop.post());
    Heard<bool> heard;
    auto subscription = container.listen(flagProvider, heard.callback());
    auto flag = container.notifier(flagProvider);
    flag->setState(false);
    flag->setState(true);
    flag->setState(true);
    ASSERT_EQ(heard.calls.size(), 1u);
    // The previous value is an optional, and an empty one does not equal false, so this also
    // checks that a previous value was passed. Of the three stores only false to true is a change.
    EXPECT_EQ(heard.calls[0].first, false);
    EXPECT_TRUE(heard.calls[0].second);
}

TEST(UpdateSemantics, SharedListsAreOneListOrEqualEntries)
{
    const SharedList<int> one(std::vector<int> {1, 2});
    const SharedList<int> handle = one;
    EXPECT_EQ(&handle.get(), &one.get()) << "a copy is a handle on the same entries";
    struct Case {
        const char* what;
        SharedList<int> a;
        SharedList<int> b;
        bool same;
        bool equal;
    };
    // Equality goes by entries in order, so {1, 2} and {2, 1} differ. isSameAs asks for one list,
    // so a separately built {1, 2} is equal but not the same. Empty lists are the exception: built
    // apart, they still count as the same.
    const Case cases[] = {
        {"a handle on the same list", one, handle, true, true},
        {"another list with equal entries", one, SharedList<int>(std::vector<int> {1, 2}), false, true},
        {"other entries", one, SharedList<int>(std::vector<int> {2, 1}), false, false},
        {"a list and an empty one", one, SharedList<int>(), false, false},
        {"two empty lists", SharedList<int>(), SharedList<int>(std::vector<int> {}), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.isSameAs(c.b), c.same) << c.what;
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    }
    const std::vector<int>& asVector = one;
    EXPECT_EQ(asVector, (std::vector<int> {1, 2}));
    static_assert(HolderState<SharedList<int>>);
    static_assert(HolderState<AsyncValue<SharedList<int>>>);
}

TEST(UpdateSemantics, AMovedSharedListReadsInItsOrderAndLeavesTheOneItCameFromAlone)
{
    const SharedList<int> base(std::vector<int> {1, 2, 3, 4, 5});
    const auto read = [](const SharedList<int>& list) {
        std::vector<int> byIndex;
        for (std::size_t i = 0; i < list.size(); ++i) {
            byIndex.push_back(list[i]);
        }
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()), byIndex) << "iteration follows the order";
        for (std::size_t i = 0; i < byIndex.size(); ++i) {
            // std::find stops at the first match, so position i comes back only while the entries
            // are distinct, as 1 to 5 are. A case with duplicates would fail here.
            EXPECT_EQ(std::find(list.begin(), list.end(), byIndex[i]) - list.begin(),
                static_cast<std::ptrdiff_t>(i));
        }
        EXPECT_EQ(list.get(), byIndex) << "laid out as a vector in the same order";
        EXPECT_EQ(&list.get(), &list.get()) << "laid out once";
        return byIndex;
    };
    struct Case {
        const char* what;
        SharedList<int> list;
        std::vector<int> expected;
    };
    const SharedList<int> firstToEnd = base.withMove(0, 4);
    // The second index is the place in the finished list, after the entry has been taken out.
    // withMove(3, 1) on {2, 3, 4, 5, 1} takes out 5, leaving {2, 3, 4, 1}, and puts it at index 1:
    // {2, 5, 3, 4, 1}.
    const Case cases[] = {
        {"the first to the end", firstToEnd, {2, 3, 4, 5, 1}},
        {"the last to the front", base.withMove(4, 0), {5, 1, 2, 3, 4}},
        {"one place down", base.withMove(1, 2), {1, 3, 2, 4, 5}},
        {"a moved list moved again", firstToEnd.withMove(3, 1), {2, 5, 3, 4, 1}},
        {"moved back where it was", firstToEnd.withMove(4, 0), {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.list), c.expected) << c.what;
        EXPECT_EQ(c.list.front(), c.expected.front()) << c.what;
        EXPECT_EQ(c.list.back(), c.expected.back()) << c.what;
        EXPECT_TRUE(c.list == SharedList<int>(c.expected))
            << c.what << ": equal to a list of the same entries";
        // This holds even for the case moved back where it was: its entries equal base's again,
        // but it remains a different list.
        EXPECT_FALSE(c.list.isSameAs(base)) << c.what;
    }
    EXPECT_EQ(read(base), (std::vector<int> {1, 2, 3, 4, 5})) << "the list moved from is untouched";
    EXPECT_FALSE(firstToEnd == base);
    EXPECT_TRUE(base.withMove(2, 2).isSameAs(base)) << "a move onto itself is the same list";
    EXPECT_EQ(firstToEnd.at(4), 1);
    EXPECT_THROW(static_cast<void>(firstToEnd.at(5)), std::out_of_range);
    EXPECT_THROW(static_cast<void>(base.withMove(5, 0)), std::out_of_range);
    EXPECT_THROW(static_cast<void>(base.withMove(0, 5)), std::out_of_range);
    // An empty list has no index 0, and the throw shows that the range is checked even when both
    // indexes are equal.
    EXPECT_THROW(static_cast<void>(SharedList<int>().withMove(0, 0)), std::out_of_range);

    // Like a vector's, an iterator stays valid while any handle keeps the list, not only the
    // handle it came from.
    SharedList<int>::const_iterator second;
    {
        const SharedList<int> handle = firstToEnd;
        second = handle.begin() + 1;
    }
    // Index 1 of {2, 3, 4, 5, 1} is 3, read after handle is gone. The distance to firstToEnd's end
    // is 5 - 1 = 4, which has a meaning only because both handles share one list.
    EXPECT_EQ(*second, 3);
    EXPECT_EQ(firstToEnd.end() - second, 4);
}

} // namespace
} // namespace quenzit::test::sample
