/*
 * Compares the navigation list and the page sources with hand-written tables. The first test walks
 * the list and the table in step, and calls each item's builder to see which page it yields. The
 * others check that callers get independent lists and that each PageLabel maps to its QML file,
 * both directly and through the builder. Order matters in the list as well as in each item's
 * modes.
 */
#include "models/navigation/navigation.h"

#include <iterator>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

TEST(NavigationTest, OriginalItemsInOrderWithTheirFlags)
{
    using P = PageLabel;
    using M = NavigationItemMode;
    struct Expected {
        P label;
        const char* icon;
        std::optional<std::string> description;
        bool keep;
        std::vector<M> modes;
    };
    // Dashboard is the one row with keep set to false. The order inside modes counts too: tools
    // has desktop before mobile, the reverse of the first three rows.
    const std::vector<Expected> expected {
        {P::dashboard, "space_dashboard", std::nullopt, false, {M::mobile, M::desktop}},
        {P::proxies, "article", std::nullopt, true, {M::mobile, M::desktop}},
        {P::profiles, "folder", std::nullopt, true, {M::mobile, M::desktop}},
        {P::requests, "view_timeline", "requestsDesc", true, {M::desktop, M::more}},
        {P::connections, "ballot", "connectionsDesc", true, {M::desktop, M::more}},
        {P::resources, "storage", "resourcesDesc", true, {M::more}},
        {P::logs, "adb", "logsDesc", true, {M::desktop, M::more}},
        {P::tools, "construction", std::nullopt, true, {M::desktop, M::mobile}},
    };
    const std::vector<NavigationItem> items = navigation().getOriginalItems();
    // This stops the test on a mismatch, because the loop uses one index for both lists and a
    // longer item list would read past the end of the table.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(std::string(enumName(expected[i].label)));
        EXPECT_EQ(items[i].label, expected[i].label);
        EXPECT_EQ(items[i].icon, expected[i].icon);
        EXPECT_EQ(items[i].description, expected[i].description);
        EXPECT_EQ(items[i].keep, expected[i].keep);
        EXPECT_EQ(items[i].modes, expected[i].modes);
        EXPECT_FALSE(items[i].path.has_value());
        // The lines below call the builder, so an empty one must end the test here.
        ASSERT_TRUE(items[i].builder);
        const PageView page = items[i].builder();
        EXPECT_EQ(page.key, enumName(expected[i].label)) << "pages are keyed by their label";
        EXPECT_EQ(page, items[i].builder()) << "the page view is constant";
    }
}

TEST(NavigationTest, EveryCallGivesANewButEqualList)
{
    std::vector<NavigationItem> first = navigation().getOriginalItems();
    const std::vector<NavigationItem> second = navigation().getOriginalItems();
    EXPECT_EQ(first, second);
    // The first item is the dashboard, whose keep starts out false, so this is a real change. If
    // the lists shared their items, the next call would return it and the comparison would fail.
    first.front().keep = true;
    EXPECT_NE(first, navigation().getOriginalItems()) << "changing one list leaves the next alone";
}

TEST(NavigationTest, EachPageSourceIsInTheFolderOfItsScreen)
{
    struct Case {
        PageLabel label;
        const char* source;
    };
    const Case cases[] {
        {PageLabel::dashboard, "qrc:/qt/qml/Quenzit/qml/dashboard/DashboardPage.qml"},
        {PageLabel::proxies, "qrc:/qt/qml/Quenzit/qml/proxies/ProxiesPage.qml"},
        {PageLabel::profiles, "qrc:/qt/qml/Quenzit/qml/profiles/ProfilesPage.qml"},
        {PageLabel::tools, "qrc:/qt/qml/Quenzit/qml/settings/ToolsPage.qml"},
        {PageLabel::logs, "qrc:/qt/qml/Quenzit/qml/logs/LogsPage.qml"},
        {PageLabel::requests, "qrc:/qt/qml/Quenzit/qml/connections/RequestsPage.qml"},
        {PageLabel::resources, "qrc:/qt/qml/Quenzit/qml/settings/ResourcesPage.qml"},
        {PageLabel::connections, "qrc:/qt/qml/Quenzit/qml/connections/ConnectionsPage.qml"},
        {PageLabel::home, "qrc:/qt/qml/Quenzit/qml/accel/home_view/AccelHomePage.qml"},
        {PageLabel::plans, "qrc:/qt/qml/Quenzit/qml/accel/plans_view/PlansPage.qml"},
        {PageLabel::profile, "qrc:/qt/qml/Quenzit/qml/accel/profile_view/ProfilePage.qml"},
    };
    // Adding a PageLabel fails here until the table gets a row for it. The table covers eleven
    // labels, three more than the navigation list: home, plans and profile.
    ASSERT_EQ(std::size(cases), enumCount<PageLabel>()) << "every label has its case";
    for (const Case& c : cases) {
        SCOPED_TRACE(enumName(c.label));
        EXPECT_EQ(Navigation::pageSource(c.label), c.source);
        EXPECT_EQ(Navigation::pageBuilder(c.label)().source, c.source) << "the builder opens the same file";
    }
}

} // namespace
} // namespace quenzit
