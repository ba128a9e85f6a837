/*
 * Checks how the home screen finds its page and bar entry for a label, which text a label shows,
 * and how a failed start is reported. The lookups and texts are pure functions. The report test
 * depends on scope: steps register while their objects live, and a failure leaves their names to
 * be collected afterwards.
 */
#include "common/diagnostics/init_error_report.h"
#include "common/view/home_navigation.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quenzit {
namespace {

using L = PageLabel;

TEST(HomeIndexRules, PageViewTakesTheFirstEntryAndTheBarTheLast)
{
    struct Case {
        const char* name;
        std::vector<L> entries;
        L label;
        int page;
        int bar;
    };
    // With duplicates the two lookups differ: plans at 1 and 3 gives page 1 but bar 3. With no
    // match the page is -1, which callers must check before indexing, while the bar falls back to
    // 0.
    const Case cases[] = {
        {"account entries, dashboard on none", {L::home, L::plans, L::profile}, L::dashboard, -1, 0},
        {"a label on one entry", {L::home, L::plans, L::profile}, L::plans, 1, 1},
        {"duplicate labels", {L::home, L::plans, L::home, L::plans}, L::plans, 1, 3},
        {"duplicate first label", {L::home, L::home}, L::home, 0, 1},
        {"no entries", {}, L::home, -1, 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(homePageIndexOf(each.entries, each.label), each.page);
        EXPECT_EQ(homeBarIndexOf(each.entries, each.label), each.bar);
    }
}

TEST(HomeLabelTexts, EveryLabelHasItsTextAndOthersShowMore)
{
    EXPECT_EQ(pageLabelText(L::home), "仪表盘");
    EXPECT_EQ(pageLabelText(L::dashboard), "仪表盘");
    EXPECT_EQ(pageLabelText(L::plans), "套餐商城");
    EXPECT_EQ(pageLabelText(L::profile), "用户中心");
    EXPECT_EQ(pageLabelText(L::connections), "连接");
    EXPECT_EQ(pageLabelText("resources"), "资源");
    // An unknown or empty label gets the general text for "more" instead of an empty one.
    EXPECT_EQ(pageLabelText("orders"), "更多");
    EXPECT_EQ(pageLabelText(""), "更多");
}

TEST(InitErrorReport, JoinsBothSectionsEvenWhenTheErrorIsEmpty)
{
    EXPECT_EQ(initErrorReport("boom", "#0 main"), "=== ERROR ===\nboom\n\n=== STACK TRACE ===\n#0 main");
    // Both headings stay even with nothing to report, so the layout is the same for each report.
    EXPECT_EQ(initErrorReport("", ""), "=== ERROR ===\n\n\n=== STACK TRACE ===\n");
}

TEST(InitErrorReport, TheTraceNamesTheStepsAFailureLeft)
{
    try {
        StartupStep outer("GlobalState.init");
        StartupStep inner("settings");
        EXPECT_EQ(StartupStep::active(), (std::vector<std::string> {"GlobalState.init", "settings"}));
        throw std::runtime_error("damaged");
    } catch (const std::exception&) {
        // Both step objects are already destroyed here, the inner one first, yet the names come
        // back with the outermost step first.
        const std::vector<std::string> steps = StartupStep::takeFailedSteps();
        EXPECT_EQ(steps, (std::vector<std::string> {"GlobalState.init", "settings"}));
        const QString trace = startupTrace(steps);
        // Just the start is compared, so more trace text may follow the steps.
        EXPECT_TRUE(trace.startsWith("#step GlobalState.init\n#step settings")) << trace.toStdString();
    }
    EXPECT_TRUE(StartupStep::active().empty());
    EXPECT_TRUE(StartupStep::takeFailedSteps().empty()) << "taken once";
}

} // namespace
} // namespace quenzit
