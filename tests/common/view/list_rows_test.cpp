// Row positions in decorated groups, the dialogs' field decisions and the input pages' editing.
#include "common/view/input_page.h"
#include "common/view/list_rows.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using P = ItemPosition;

TEST(ListRowsTest, VisualPositionAmongTheVisibleEntries)
{
    const std::vector<std::string> list {"a", "b", "c", "d"};
    struct Case {
        std::set<std::string> hidden;
        std::vector<P> expected;
    };
    const Case cases[] = {
        {{}, {P::start, P::middle, P::middle, P::end}},
        {{"a"}, {P::middle, P::start, P::middle, P::end}},
        {{"a", "b", "c"}, {P::middle, P::middle, P::middle, P::startAndEnd}},
        {{"a", "b", "c", "d"}, {P::middle, P::middle, P::middle, P::middle}},
        // Stale entries of the hidden set (no longer in the list) count for nothing.
        {{"x", "y"}, {P::start, P::middle, P::middle, P::end}},
        {{"d", "gone"}, {P::start, P::middle, P::end, P::middle}},
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(calculateVisualPosition(i, list, c.hidden), c.expected[i]) << "index " << i;
    }
    EXPECT_EQ(positionInGroup(0, 1), P::startAndEnd);
    EXPECT_EQ(positionInGroup(0, 3), P::start);
    EXPECT_EQ(positionInGroup(1, 3), P::middle);
    EXPECT_EQ(positionInGroup(2, 3), P::end);
}

TEST(ListRowsTest, DialogFieldDecisions)
{
    EXPECT_EQ(checkAddField("", false), FieldCheck::empty);
    EXPECT_EQ(checkAddField("", true), FieldCheck::callerError);
    EXPECT_EQ(checkAddField("x", true), FieldCheck::callerError);
    EXPECT_EQ(checkAddField("x", false), FieldCheck::valid);
    EXPECT_FALSE(inputDialogOffersReset("a", std::nullopt));
    EXPECT_FALSE(inputDialogOffersReset("a", std::string("a")));
    EXPECT_TRUE(inputDialogOffersReset("a", std::string("b")));
}

std::vector<InputEntry> texts(std::initializer_list<const char*> values)
{
    std::vector<InputEntry> entries;
    for (const char* value : values)
        entries.push_back({"", value});
    return entries;
}

TEST(InputPageModelTest, ListPageAddEditUniquenessAndReorder)
{
    InputPageModel page(false, texts({"a", "b", "c"}));
    EXPECT_FALSE(page.changed());
    EXPECT_TRUE(page.isTaken("b", std::nullopt));
    EXPECT_FALSE(page.isTaken("b", std::string("b"))); // editing without a change is accepted
    EXPECT_TRUE(page.isTaken("c", std::string("b")));
    EXPECT_FALSE(page.isTaken("B", std::nullopt)); // exact texts, nothing trimmed or folded
    EXPECT_FALSE(page.isTaken(" b", std::nullopt));

    page.addOrEdit({"", "d"}, std::nullopt);
    page.addOrEdit({"", "B"}, std::string("b"));
    EXPECT_EQ(page.entries(), texts({"a", "B", "c", "d"}));
    EXPECT_EQ(page.startEntries(), texts({"a", "b", "c"}));
    EXPECT_TRUE(page.changed());
    page.reset();
    EXPECT_FALSE(page.changed());

    // Index 0 dragged to the end of three reports 3 and lands at 2; moving back restores.
    page.reorder(0, 3);
    EXPECT_EQ(page.entries(), texts({"b", "c", "a"}));
    EXPECT_TRUE(page.changed());
    page.reorder(2, 0);
    EXPECT_FALSE(page.changed());
}

TEST(InputPageModelTest, MapPageKeysAreUniqueValuesMayRepeat)
{
    InputPageModel page(true, {{"k1", "v"}, {"k2", "w"}});
    EXPECT_TRUE(page.isTaken("k2", std::string("k1")));
    EXPECT_FALSE(page.isTaken("v", std::nullopt)); // values are no keys
    page.addOrEdit({"k3", "v"}, std::nullopt);
    EXPECT_EQ(page.entries().back(), (InputEntry {"k3", "v"}));
    // Editing a pair and then back to what it was leaves nothing changed.
    page.addOrEdit({"k2", "changed"}, std::string("k2"));
    page.addOrEdit({"k2", "w"}, std::string("k2"));
    page.deleteSelected();
    EXPECT_EQ(page.entries().size(), 3u);
    page.toggle("k3");
    page.deleteSelected();
    EXPECT_FALSE(page.changed());
}

TEST(InputPageModelTest, SelectionSelectAllDeleteAndBack)
{
    std::set<std::string> stored;
    int stores = 0;
    InputPageModel page(
        false, texts({"a", "b", "c"}), [&] { return stored; },
        [&](std::set<std::string> next) {
            stored = std::move(next);
            ++stores;
        });
    page.toggle("a");
    EXPECT_EQ(stored, (std::set<std::string> {"a"}));
    page.selectAll();
    EXPECT_EQ(stored.size(), 3u);
    page.selectAll(); // everything selected: cleared
    EXPECT_TRUE(stored.empty());
    const int before = stores;
    page.selectAll();
    page.selectAll();
    page.back();
    EXPECT_EQ(stores, before + 2); // clearing an empty selection stores nothing

    page.toggle("a");
    page.toggle("c");
    EXPECT_FALSE(page.back()); // the first back clears the selection
    EXPECT_TRUE(stored.empty());
    EXPECT_TRUE(page.back()); // the next one closes with the entries, changed or not
    page.toggle("a");
    page.toggle("c");
    page.deleteSelected();
    EXPECT_EQ(page.entries(), texts({"b"}));
    EXPECT_TRUE(stored.empty());
}

} // namespace
} // namespace quenzit
