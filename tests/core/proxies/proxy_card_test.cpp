// The card's heights, scroll target and choice rule, the tab controller, and the card model's
// targeted row updates over a seeded container.
#include "providers_fixture.h"

#include "core/proxies/proxies_tab_logic.h"
#include "core/proxies/proxy_card_logic.h"
#include "core/proxies/proxy_card_model.h"
#include "providers/profile_state_holders.h"
#include "providers/proxy_state_holders.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quenzit::test {
namespace {

Proxy member(const std::string& name, const std::string& type = "Trojan")
{
    return Proxy {name, type, std::nullopt};
}

TEST(ProxyCardLogic, HeightsAndScrollTargets)
{
    const CardTextHeights heights {20, 16, 14};
    EXPECT_EQ(proxyCardHeight(ProxyCardType::expand, heights), 104);
    EXPECT_EQ(proxyCardHeight(ProxyCardType::shrink, heights), 84);
    EXPECT_EQ(proxyCardHeight(ProxyCardType::min, heights), 64);

    const std::vector<Proxy> proxies {member("a"), member("b"), member("c"), member("d"), member("e")};
    // No selection, or a selection not among the proxies, targets row 0, which gives -8.
    EXPECT_EQ(selectedProxyIndex(proxies, std::nullopt), 0u);
    EXPECT_EQ(selectedProxyIndex(proxies, std::string("zz")), 0u);
    EXPECT_EQ(scrollToSelectedOffset(0, 2, 104), -8);
    // "e" is the fifth: row 2 of two columns.
    EXPECT_EQ(scrollToSelectedOffset(selectedProxyIndex(proxies, std::string("e")), 2, 104), 2 * 104 + 8);
}

TEST(ProxyCardLogic, DelayLookAtEveryBand)
{
    const std::vector<std::pair<std::optional<std::int64_t>, DelayLook>> cases {
        {std::nullopt, DelayLook::untested}, {0, DelayLook::testing}, {-1, DelayLook::timeout},
        {1, DelayLook::fast}, {599, DelayLook::fast}, {600, DelayLook::slow}};
    for (const auto& [delay, look] : cases)
        EXPECT_EQ(delayLook(delay), look) << (delay ? *delay : 999999);
}

// Each group type pressed twice on the same proxy, with and without a current profile (the
// profile then stores nothing, the kernel is still told).
TEST(ProxyCardLogic, ChoiceByGroupTypePressedTwice)
{
    struct Case {
        GroupType type;
        bool profile;
        std::vector<std::string> sent; // what the kernel is told, in order
        std::vector<std::string> storedAfter; // the stored choice after each press
        int tips;
    };
    const std::vector<Case> cases {
        {GroupType::Selector, true, {"p", "p"}, {"p", "p"}, 0},
        {GroupType::URLTest, true, {"p", ""}, {"p", ""}, 0},
        {GroupType::Fallback, true, {"p", ""}, {"p", ""}, 0},
        {GroupType::LoadBalance, true, {}, {"", ""}, 2},
        {GroupType::Relay, true, {}, {"", ""}, 2},
        // Without a profile nothing is stored, so a url-test pin never toggles off.
        {GroupType::URLTest, false, {"p", "p"}, {"", ""}, 0},
    };
    for (const Case& each : cases) {
        std::map<std::string, std::string> stored;
        std::vector<std::string> sent;
        std::vector<std::string> console;
        int tips = 0;
        ProxyChoiceServices services;
        services.storedChoice = [&](const std::string& group) -> std::optional<std::string> {
            const auto found = stored.find(group);
            return found == stored.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        services.updateCurrentSelectedMap = [&](const std::string& group, const std::string& proxy) {
            if (each.profile)
                stored[group] = proxy;
        };
        services.changeProxyDebounce = [&](const std::string& group, const std::string& proxy) {
            EXPECT_EQ(group, "G");
            sent.push_back(proxy);
        };
        services.showNotSelectedTip = [&] { ++tips; };
        services.console = [&](const std::string& line) { console.push_back(line); };
        for (int press = 0; press < 2; ++press) {
            changeProxy(services, "G", each.type, "p");
            EXPECT_EQ(stored.count("G") ? stored["G"] : std::string(), each.storedAfter[press])
                << enumName(each.type) << " press " << press;
        }
        EXPECT_EQ(sent, each.sent) << enumName(each.type);
        EXPECT_EQ(tips, each.tips) << enumName(each.type);
        ASSERT_FALSE(console.empty());
        EXPECT_EQ(console[0],
            "[ProxyCard] _changeProxy: groupName=G proxy=p type=" + std::string(enumName(each.type))
                + " isComputedSelected=" + (isComputedSelected(each.type) ? "true" : "false")
                + " isSelector=" + (each.type == GroupType::Selector ? "true" : "false"));
        if (each.tips > 0)
            EXPECT_EQ(console[1], "[ProxyCard] 不可选组，显示提示");
        else
            EXPECT_EQ(console[1], "[ProxyCard] currentProxyName=null nextProxyName=p");
    }
}

class TabLogicTest : public testing::Test {
protected:
    ProxiesTabLogic logic {
        ProxiesTabLogic::Hooks {[this](std::function<void()> work) { frames.push_back(work); },
            [this](const std::string& name) { storedNames.push_back(name); }, [this] { ++rebuilds; }}};
    void frame()
    {
        for (auto& work : std::exchange(frames, {}))
            work();
    }
    std::vector<std::function<void()>> frames;
    std::vector<std::string> storedNames;
    int rebuilds = 0;
};

TEST_F(TabLogicTest, OpensOnTheStoredTabWithoutWritingItAgain)
{
    logic.deliver({{"a", "b", "c", "d", "e"}, std::string("c")});
    EXPECT_EQ(logic.currentIndex(), 2);
    frame();
    EXPECT_TRUE(storedNames.empty());
}

TEST_F(TabLogicTest, AStoredGroupNotShownOpensTheFirstTabAndStoresItAfterTheFrame)
{
    for (const std::optional<std::string>& current :
        {std::optional<std::string>("gone"), std::optional<std::string>()}) {
        storedNames.clear();
        logic.deliver({{"a", "b"}, current});
        logic.deliver({{"x", "y"}, current});
        EXPECT_EQ(logic.currentIndex(), 0);
        EXPECT_TRUE(storedNames.empty());
        frame();
        // The first controller's store is dropped: the tabs were rebuilt before the frame.
        EXPECT_EQ(storedNames, std::vector<std::string> {"x"});
    }
}

TEST_F(TabLogicTest, ASearchHidingGroupsRebuildsAndASelectionChangeNeverDoes)
{
    logic.deliver({{"a", "b", "c"}, std::string("a")});
    frame();
    const int built = rebuilds;
    // Only the current group changes (the tabs caused it): nothing.
    logic.deliver({{"a", "b", "c"}, std::string("b")});
    logic.deliver({{"a", "b", "c"}, std::string("b")});
    EXPECT_EQ(rebuilds, built);
    // A search hides the first two groups.
    logic.deliver({{"c"}, std::string("b")});
    EXPECT_EQ(rebuilds, built + 1);
    EXPECT_EQ(logic.length(), 1);
    frame();
    EXPECT_EQ(storedNames, std::vector<std::string> {"c"});
    // Nothing left: no tabs at all.
    logic.deliver({{}, std::string("c")});
    EXPECT_FALSE(logic.hasTabs());
}

TEST_F(TabLogicTest, SelectingATabStoresItsGroup)
{
    logic.deliver({{"a", "b", "c"}, std::string("a")});
    frame();
    logic.select(1);
    logic.select(7);
    frame();
    EXPECT_EQ(storedNames, std::vector<std::string> {"b"});
}

// G is a url-test group of a, b and the select group S, whose current member is b.
class CardModelTest : public ProvidersTest {
protected:
    void SetUp() override
    {
        Profile profile;
        profile.id = 1;
        start({}, {currentProfileProvider.overrideWithValue(profile)});
        setGroups("a");
        model.reset(container.get(), "G", GroupType::URLTest, std::string("https://g.test"), groups[0].all);
        loop.run();
        readEveryRow();
    }
    // What a view does when it shows the rows: a row follows the state once read.
    void readEveryRow()
    {
        for (int row = 0; row < model.rowCount(); ++row)
            model.data(model.index(row), ProxyCardModel::DelayRole);
    }
    void setGroups(const std::string& now)
    {
        groups = {Group {GroupType::URLTest, {member("a"), member("b"), member("S", "Selector")}, now,
                      std::nullopt, std::string("https://g.test"), "", "G"},
            Group {
                GroupType::Selector, {member("b"), member("c")}, "b", std::nullopt, std::nullopt, "", "S"}};
        notifier(groupsProvider)->update([&](const auto&) { return Shared<std::vector<Group>>(groups); });
    }
    // The rows and roles of the changes since the last look.
    std::set<std::pair<int, int>> changes(QSignalSpy& spy)
    {
        loop.run();
        std::set<std::pair<int, int>> out;
        for (const QList<QVariant>& signal : spy) {
            const auto roles = signal.at(2).value<QList<int>>();
            for (int row = signal.at(0).toModelIndex().row(); row <= signal.at(1).toModelIndex().row();
                 ++row) {
                for (int role : roles)
                    out.insert({row, role});
            }
        }
        spy.clear();
        return out;
    }

    std::vector<Group> groups;
    ProxyCardModel model;
};

TEST_F(CardModelTest, ADelayTouchesOnlyTheCardsResolvingToItsProxyAndUrl)
{
    QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(model.data(model.index(2), ProxyCardModel::DescriptionRole).toString(), "Selector(b)");
    notifier(delayDataSourceProvider)->setDelay(Delay {"b", "https://g.test", 120});
    // b itself and S, which resolves to b under the group's URL.
    EXPECT_EQ(changes(spy),
        (std::set<std::pair<int, int>> {{1, ProxyCardModel::DelayRole}, {2, ProxyCardModel::DelayRole}}));
    EXPECT_EQ(model.data(model.index(2), ProxyCardModel::DelayRole).toLongLong(), 120);
    EXPECT_TRUE(model.data(model.index(0), ProxyCardModel::DelayRole).isNull());
    // Another URL concerns none of them.
    notifier(delayDataSourceProvider)->setDelay(Delay {"b", "https://other.test", 50});
    EXPECT_TRUE(changes(spy).empty());
}

TEST_F(CardModelTest, ASelectionTouchesTheTwoCardsConcerned)
{
    QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.data(model.index(0), ProxyCardModel::SelectedRole).toBool());
    setGroups("b");
    EXPECT_EQ(changes(spy),
        (std::set<std::pair<int, int>> {
            {0, ProxyCardModel::SelectedRole}, {1, ProxyCardModel::SelectedRole}}));
    EXPECT_FALSE(model.data(model.index(0), ProxyCardModel::SelectedRole).toBool());
    EXPECT_TRUE(model.data(model.index(1), ProxyCardModel::SelectedRole).toBool());
}

// A member typed as a group that the kernel does not list yet reads as its type; once the kernel
// lists it, the card follows its current proxy, and only that card's description is touched.
TEST_F(CardModelTest, AMemberBecomingAGroupTakesItsCurrentProxyAsDescription)
{
    model.reset(container.get(), "G", GroupType::URLTest, std::string("https://g.test"),
        {member("a"), member("T", "Selector"), member("S", "Selector")});
    loop.run();
    readEveryRow();
    QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(model.data(model.index(1), ProxyCardModel::DescriptionRole).toString(), "Selector");
    EXPECT_EQ(model.data(model.index(2), ProxyCardModel::DescriptionRole).toString(), "Selector(b)");
    groups.push_back(
        Group {GroupType::Selector, {member("c"), member("b")}, "c", std::nullopt, std::nullopt, "", "T"});
    notifier(groupsProvider)->update([&](const auto&) { return Shared<std::vector<Group>>(groups); });
    EXPECT_EQ(changes(spy), (std::set<std::pair<int, int>> {{1, ProxyCardModel::DescriptionRole}}));
    EXPECT_EQ(model.data(model.index(1), ProxyCardModel::DescriptionRole).toString(), "Selector(c)");
    // And back: the kernel drops it again.
    groups.pop_back();
    notifier(groupsProvider)->update([&](const auto&) { return Shared<std::vector<Group>>(groups); });
    EXPECT_EQ(changes(spy), (std::set<std::pair<int, int>> {{1, ProxyCardModel::DescriptionRole}}));
    EXPECT_EQ(model.data(model.index(1), ProxyCardModel::DescriptionRole).toString(), "Selector");
}

// A big group follows the state only for the rows the view read, never more than the bound: a
// delay of a row never read touches nothing, and a row let go reads the current value when the
// view asks for it again.
TEST_F(CardModelTest, OnlyRowsReadFollowTheStateUpToTheBound)
{
    std::vector<Proxy> many;
    for (std::size_t i = 0; i < ProxyCardModel::kFollowedRows + 40; ++i)
        many.push_back(member("p" + std::to_string(i)));
    model.reset(container.get(), "G", GroupType::Selector, std::string("https://g.test"), many);
    loop.run();
    QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(model.followedRows(), 0u);

    notifier(delayDataSourceProvider)->setDelay(Delay {"p5", "https://g.test", 70});
    EXPECT_TRUE(changes(spy).empty());
    EXPECT_EQ(model.data(model.index(5), ProxyCardModel::DelayRole).toLongLong(), 70);
    notifier(delayDataSourceProvider)->setDelay(Delay {"p5", "https://g.test", 80});
    EXPECT_EQ(changes(spy), (std::set<std::pair<int, int>> {{5, ProxyCardModel::DelayRole}}));

    // Row 5 was read first: reading every row after it lets it go first.
    for (int row = 6; row < model.rowCount(); ++row)
        model.data(model.index(row), ProxyCardModel::DelayRole);
    EXPECT_EQ(model.followedRows(), ProxyCardModel::kFollowedRows);
    const int last = model.rowCount() - 1;
    notifier(delayDataSourceProvider)->setDelay(Delay {"p5", "https://g.test", 90});
    notifier(delayDataSourceProvider)->setDelay(Delay {"p" + std::to_string(last), "https://g.test", 30});
    EXPECT_EQ(changes(spy), (std::set<std::pair<int, int>> {{last, ProxyCardModel::DelayRole}}));
    EXPECT_EQ(model.data(model.index(5), ProxyCardModel::DelayRole).toLongLong(), 90);
    EXPECT_EQ(model.followedRows(), ProxyCardModel::kFollowedRows);
}

} // namespace
} // namespace quenzit::test
