/*
 * Checks the value semantics of the state records: what a fresh record holds, when two records are
 * equal and how a record prints as text. Equality works in two ways here: AppState compares its
 * three bounded lists by object identity, while SetupState compares its rules by content and
 * order. The text checks go through toString(), where a nested record appears inside its parent's
 * text. The tests share no state, so they can run in any order.
 */
#include "models/network/network_detection_state.h"
#include "models/profile/setup_state.h"
#include "models/runtime/app_state.h"
#include "models/runtime/proxy_state.h"
#include "models/runtime/tray_state.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

TEST(AppStateTest, StartsEmptyWithThreeNewBoundedLists)
{
    const AppState state = AppState::initial(10, Brightness::dark);

    EXPECT_FALSE(state.isInit);
    EXPECT_EQ(state.pageLabel, PageLabel::dashboard);
    EXPECT_EQ(state.coreStatus, CoreStatus::connecting);
    EXPECT_FALSE(state.runTime.has_value());
    EXPECT_EQ(state.version, 10);
    EXPECT_EQ(state.brightness, Brightness::dark);
    EXPECT_EQ(state.totalTraffic, Traffic {});

    // Stops the test on a null list, since the lines below dereference all three.
    ASSERT_TRUE(state.requests && state.logs && state.traffics);
    EXPECT_EQ(state.requests->maxLength(), 1000);
    EXPECT_EQ(state.logs->maxLength(), 1000);
    EXPECT_EQ(state.traffics->maxLength(), 30);
    EXPECT_TRUE(state.requests->empty() && state.logs->empty() && state.traffics->empty());
}

TEST(AppStateTest, SeededRequestListDropsTheOldestBeyondItsCapacity)
{
    const AppState state = AppState::initial(10, Brightness::light);
    // A holder publishes a copy with the new entry; the copy keeps the capacity.
    FixedList<TrackerInfo> requests = state.requests->copyWith();
    // One more entry than the capacity of 1000: adding "1001" pushes out "1", so index 0 holds "2"
    // and index 999 holds "1001".
    for (int i = 1; i <= 1001; ++i) {
        TrackerInfo info;
        info.id = std::to_string(i);
        requests.add(info);
    }
    EXPECT_EQ(requests.size(), 1000u);
    EXPECT_EQ(requests[0].id, "2");
    EXPECT_EQ(requests[999].id, "1001");
    EXPECT_TRUE(state.requests->empty()) << "the seed itself never changes";
}

TEST(AppStateTest, BoundedListsCompareByIdentity)
{
    const AppState first = AppState::initial(10, Brightness::light);
    const AppState second = AppState::initial(10, Brightness::light);
    EXPECT_NE(first, second) << "built alike, but with distinct list objects";

    // Copying the record copies its list pointers, so both name the same objects and stay equal
    // until a plain field such as sortNum differs.
    AppState copy = first;
    EXPECT_EQ(copy, first);
    copy.sortNum = 1;
    EXPECT_NE(copy, first);

    AppState sameLists = second;
    // With the three pointers taken from first, nothing else tells the records apart, which shows
    // that list identity alone made them unequal above.
    sameLists.requests = first.requests;
    sameLists.logs = first.logs;
    sameLists.traffics = first.traffics;
    EXPECT_EQ(sameLists, first);
}

TEST(SetupStateTest, DefaultIsAStandardProfileWithoutOverrideData)
{
    const SetupState state;
    EXPECT_FALSE(state.profileId.has_value());
    EXPECT_EQ(state.overwriteType, OverwriteType::standard);
    EXPECT_TRUE(state.rules.empty() && state.proxyGroups.empty() && state.addedRules.empty());
    EXPECT_FALSE(state.script.has_value());
}

TEST(SetupStateTest, RuleOrderMatters)
{
    const Rule a = Rule::parse("DOMAIN,a.example,DIRECT", 1);
    const Rule b = Rule::parse("DOMAIN,b.example,REJECT", 2);
    SetupState first;
    first.profileId = 7;
    first.addedRules = {a, b};
    SetupState second = first;
    EXPECT_EQ(first, second);
    // The rules stay the same and only their order changes, so a comparison that ignored order
    // would fail here.
    second.addedRules = {b, a};
    EXPECT_NE(first, second);
}

TEST(RecordTextTest, NamesEveryFieldInDeclarationOrder)
{
    ProxyState proxy {true, false, {"localhost", "*.lan"}, 7890};
    EXPECT_EQ(toString(proxy),
        "ProxyState(isStart: true, systemProxy: false, bassDomain: [localhost, *.lan], "
        "port: 7890)");

    TrayState tray;
    tray.locale = "ja";
    tray.selectedMap.set("Proxy", "HK");
    const std::string text = toString(tray);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
    // fields between the two checked pieces are left open.
    EXPECT_EQ(text.rfind("TrayState(mode: rule, port: 0, ", 0), 0u) << text;
    EXPECT_NE(text.find("locale: ja, brightness: light, groups: [], selectedMap: {Proxy: HK}, "
                        "showTrayTitle: false)"),
        std::string::npos)
        << text;

    NetworkDetectionState detection {false, IpInfo {"1.2.3.4", "JP"}};
    const std::string detectionText = toString(detection);
    EXPECT_EQ(detectionText.rfind("NetworkDetectionState(isLoading: false, ipInfo: IpInfo(", 0), 0u)
        << "nested records print through their own text form: " << detectionText;

    const std::string appText = toString(AppState::initial(11, Brightness::light));
    EXPECT_NE(appText.find("runTime: null"), std::string::npos) << appText;
    EXPECT_NE(appText.find("coreStatus: connecting)"), std::string::npos) << appText;
}

} // namespace
} // namespace quenzit
