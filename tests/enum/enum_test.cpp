/*
 * Checks the enum tables and the helper functions built on them. A typed suite runs one round trip
 * over each enum in AllEnums, and the plain tests after it pin particular values, orders and
 * lookups. Each value has two separate strings: a name, such as LoadBalance, and a text, such as
 * load-balance, each with its own lookup back to the value. The tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "enum/enums.h"

namespace quenzit {
namespace {

// Carries only the type. An enum gets the checks below by being listed in AllEnums, and one left
// out is not covered by them.
template <typename E> class EveryEnum : public ::testing::Test { };

using AllEnums = ::testing::Types<GroupType, RuleAction, DnsMode, ExternalControllerStatus, Mode, LogLevel,
    TunStack, FindProcessMode, GeodataLoader, RuleTarget, ActionMethod, CoreEventType, ResultType,
    OverwriteType, RouteMode, RestoreStrategy, AccessControlMode, AccessSortType, ProxiesType,
    ProxiesSortType, ProxiesLayout, ProxyCardType, ProxiesIconStyle, HotAction, KeyboardModifier,
    DashboardWidget, CoreStatus, RuleScene, ProfileType, ViewMode, NavigationItemMode, PageLabel, FunctionTag,
    LoadingTag, QueryTag, TrafficUnit, ChipType, CommonCardType, ItemPosition, Language, SupportPlatform,
    AuthorizeCode, WindowsHelperServiceStatus, ThemeMode, SchemeVariant>;
TYPED_TEST_SUITE(EveryEnum, AllEnums);

TYPED_TEST(EveryEnum, NamesAndTextsAreUniqueAndLeadBackToTheirValue)
{
    using E = TypeParam;
    // The sets hold views, not copies, so enumName and enumText must return text that outlives the
    // loop step.
    std::set<std::string_view> names;
    std::set<std::string_view> texts;
    for (E value : enumValues<E>()) {
        EXPECT_FALSE(enumName(value).empty());
        // insert reports false in second when the name is already present, which is how a
        // duplicate shows up.
        EXPECT_TRUE(names.insert(enumName(value)).second) << enumName(value);
        // Uniqueness is required here too, but unlike a name a text is not required to be
        // non-empty.
        EXPECT_TRUE(texts.insert(enumText(value)).second) << enumText(value);
        EXPECT_EQ(enumFromName<E>(enumName(value)), value);
        EXPECT_EQ(enumFromText<E>(enumText(value)), value);
        EXPECT_EQ(enumPrint(value), std::string(enumTypeName<E>()) + "." + std::string(enumName(value)));
        // A name is matched exactly: case and surrounding blanks matter.
        std::string upper(enumName(value));
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        // A name that is already all capitals, such as SRC_IP_CIDR, equals its upper-case form and
        // would rightly be found, so it is left out.
        if (upper != enumName(value)) {
            EXPECT_FALSE(enumFromName<E>(upper).has_value()) << upper;
        }
        EXPECT_FALSE(enumFromName<E>(" " + std::string(enumName(value))).has_value());
    }
}

TEST(Enums, DeclarationOrderFromTheTables)
{
    // The list follows declaration order, so swapping two entries fails here even though the round
    // trips above would still pass.
    EXPECT_EQ(enumNameList<RuleScene>(), (std::vector<std::string> {"added", "disabled", "custom"}));
    EXPECT_EQ(enumNameList<ChipType>(), (std::vector<std::string> {"action", "delete"}));
    EXPECT_EQ(enumCount<ActionMethod>(), 39u);
    // Pins the number behind a name: an entry inserted ahead of this one would shift it away from
    // 13.
    EXPECT_EQ(enumName(static_cast<ActionMethod>(13)), "asyncTestDelay");
    EXPECT_EQ(enumName(ActionMethod::getCurrentProfileName), "getCurrentProfileName");
    EXPECT_EQ(enumCount<FunctionTag>(), 15u);
    EXPECT_EQ(enumCount<PageLabel>(), 11u);
    EXPECT_EQ(enumPrint(GroupType::URLTest), "GroupType.URLTest");
    // These are the names, not the kernel texts: "Selector" rather than "select".
    EXPECT_EQ(groupTypeValueList(),
        (std::vector<std::string> {"Selector", "URLTest", "Fallback", "LoadBalance", "Relay"}));
}

TEST(GroupTypeParse, AcceptsNamesAndKernelTextsInAnyCase)
{
    // Either string of a type will do, whatever its case: "loadbalance" matches the name
    // LoadBalance and "LoAd-BaLaNcE" the text load-balance.
    const std::vector<std::pair<std::string, GroupType>> accepted = {
        {"LoadBalance", GroupType::LoadBalance},
        {"load-balance", GroupType::LoadBalance},
        {"loadbalance", GroupType::LoadBalance},
        {"LoAd-BaLaNcE", GroupType::LoadBalance},
        {"URLTest", GroupType::URLTest},
        {"url-test", GroupType::URLTest},
        {"UrlTest", GroupType::URLTest},
        {"select", GroupType::Selector},
        {"Selector", GroupType::Selector},
        {"FALLBACK", GroupType::Fallback},
        {"Relay", GroupType::Relay},
    };
    for (const auto& [text, type] : accepted)
        EXPECT_EQ(parseGroupType(text), type) << text;

    // The whole string has to match: an underscore for the hyphen, a blank at either end, a
    // fragment such as "balance" or a longer word such as "selectors" is refused with an exception
    // rather than a default.
    for (const char* text : {"load_balance", " select", "select ", "", "url test", "balance", "selectors"}) {
        EXPECT_THROW(parseGroupType(text), UnknownGroupTypeError) << '"' << text << '"';
    }
}

TEST(GroupTypeParse, KernelTextAndComputedSelection)
{
    EXPECT_EQ(enumText(GroupType::URLTest), "url-test");
    EXPECT_EQ(enumText(GroupType::Selector), "select");
    // Walking all values checks both sides: the two types expected are computed, and no other type
    // is.
    std::vector<GroupType> computed;
    for (GroupType type : enumValues<GroupType>()) {
        if (isComputedSelected(type))
            computed.push_back(type);
    }
    EXPECT_EQ(computed, (std::vector<GroupType> {GroupType::URLTest, GroupType::Fallback}));
}

TEST(RuleActions, KernelTextIsTheNameWithHyphens)
{
    for (RuleAction action : enumValues<RuleAction>()) {
        // Derives the text from the name, so SRC_IP_CIDR must give SRC-IP-CIDR. A new action whose
        // text breaks this pattern fails here.
        std::string expected(enumName(action));
        std::replace(expected.begin(), expected.end(), '_', '-');
        EXPECT_EQ(enumText(action), expected);
    }
    EXPECT_EQ(enumName(RuleAction::SRC_IP_CIDR), "SRC_IP_CIDR");
    EXPECT_EQ(enumText(RuleAction::SRC_IP_CIDR), "SRC-IP-CIDR");
}

TEST(RuleActions, ParametersAndAddedKinds)
{
    // Collecting from every action means the comparison also fails when an action outside the
    // expected set starts to take parameters.
    std::set<RuleAction> withParams;
    for (RuleAction action : enumValues<RuleAction>()) {
        if (hasParams(action))
            withParams.insert(action);
    }
    EXPECT_EQ(withParams,
        (std::set<RuleAction> {RuleAction::GEOIP, RuleAction::IP_ASN, RuleAction::SRC_IP_ASN,
            RuleAction::IP_CIDR, RuleAction::IP_CIDR6, RuleAction::IP_SUFFIX, RuleAction::RULE_SET}));

    const auto& added = addedRuleActions();
    ASSERT_EQ(added.size(), 30u);
    EXPECT_EQ(added.front(), RuleAction::DOMAIN);
    EXPECT_EQ(added.back(), RuleAction::NOT);
    for (RuleAction excluded : {RuleAction::RULE_SET, RuleAction::SUB_RULE, RuleAction::MATCH}) {
        EXPECT_EQ(std::count(added.begin(), added.end(), excluded), 0);
    }
    // Enum values compare by their numbers, so this requires the list to follow those numbers from
    // DOMAIN up to NOT.
    EXPECT_TRUE(std::is_sorted(added.begin(), added.end()));
}

TEST(RuleActions, RuleTextLookupAndDescriptions)
{
    EXPECT_EQ(ruleActionFromRuleText("SRC-IP-CIDR"), RuleAction::SRC_IP_CIDR);
    EXPECT_EQ(ruleActionFromRuleText("RULE-SET"), RuleAction::RULE_SET);
    // Names, other cases and unknown kinds all fall back to DOMAIN.
    EXPECT_EQ(ruleActionFromRuleText("SRC_IP_CIDR"), RuleAction::DOMAIN);
    EXPECT_EQ(ruleActionFromRuleText("match"), RuleAction::DOMAIN);
    EXPECT_EQ(ruleActionFromRuleText("FOO"), RuleAction::DOMAIN);

    // The key is the name in camel case between "ruleAction" and "Desc": IP_CIDR6 becomes IpCidr6.
    EXPECT_EQ(ruleActionDescKey(RuleAction::IP_CIDR6), "ruleActionIpCidr6Desc");
    EXPECT_EQ(ruleActionDescKey(RuleAction::MATCH), "ruleActionMatchDesc");
    // The brackets show that the description is what the lookup returned for the key, not the bare
    // key.
    const auto lookup = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    EXPECT_EQ(ruleActionDesc(RuleAction::SUB_RULE, lookup), "<ruleActionSubRuleDesc>");
}

TEST(KernelEnums, TextsThatDifferFromNames)
{
    EXPECT_EQ(enumText(DnsMode::fakeIp), "fake-ip");
    EXPECT_EQ(enumText(DnsMode::redirHost), "redir-host");
    // The lookup by text does not accept a name where the two differ.
    EXPECT_FALSE(enumFromText<DnsMode>("fakeIp").has_value());
    EXPECT_EQ(enumText(ExternalControllerStatus::close), "");
    EXPECT_EQ(enumFromText<ExternalControllerStatus>(""), ExternalControllerStatus::close);
    EXPECT_EQ(enumFromText<ExternalControllerStatus>("127.0.0.1:9090"), ExternalControllerStatus::open);
    EXPECT_EQ(baseTargets(), (std::set<std::string> {"DIRECT", "REJECT"}));
    // The codes are not positions in the enum: error is -1 and success 0, and a code without a
    // result, such as 1, gives an empty optional.
    EXPECT_EQ(resultTypeCode(ResultType::error), -1);
    EXPECT_EQ(resultTypeFromCode(0), ResultType::success);
    EXPECT_EQ(resultTypeFromCode(-1), ResultType::error);
    EXPECT_FALSE(resultTypeFromCode(1).has_value());
}

TEST(KernelEnums, LogLevelColours)
{
    EXPECT_EQ(logLevelColor(LogLevel::debug), SchemeColorRole::onSurfaceVariant);
    // info has no colour role of its own, so callers have to handle an empty optional.
    EXPECT_EQ(logLevelColor(LogLevel::info), std::nullopt);
    EXPECT_EQ(logLevelColor(LogLevel::warning), SchemeColorRole::tertiary);
    EXPECT_EQ(logLevelColor(LogLevel::error), SchemeColorRole::error);
    EXPECT_EQ(logLevelColor(LogLevel::silent), SchemeColorRole::outline);
}

TEST(KeyboardModifiers, RecordedHotKeyLeavesOutTheEventsOwnModifier)
{
    constexpr std::uint32_t kKeyA = 0x70004;
    constexpr std::uint32_t kLeftControl = 0x700E0, kRightShift = 0x700E5, kRightAlt = 0x700E6;
    constexpr std::uint32_t kLeftMeta = 0x700E3, kCapsLock = 0x70039;
    // key is the key of the event itself, held the keys down at that moment, and expected the
    // modifiers to be recorded with it.
    struct Case {
        std::uint32_t key;
        std::vector<std::uint32_t> held;
        std::set<KeyboardModifier> expected;
    };
    // A modifier is recorded once however many of its keys are held, so both Control keys give one
    // control. The event's own modifier is dropped: left Control pressed with right Alt held
    // leaves only alt.
    const std::vector<Case> cases = {
        {kKeyA, {}, {}},
        {kKeyA, {kLeftControl, kRightShift}, {KeyboardModifier::control, KeyboardModifier::shift}},
        {kKeyA, {kLeftControl, 0x700E4}, {KeyboardModifier::control}},
        {kLeftControl, {kLeftControl, kRightAlt}, {KeyboardModifier::alt}},
        {0x700E4, {kLeftControl}, {}}, // the other Control key counts as the same modifier
        {kKeyA, {kFnKeyCode, kLeftMeta, kCapsLock},
            {KeyboardModifier::fn, KeyboardModifier::meta, KeyboardModifier::capsLock}},
        {kKeyA, {0x70005}, {}}, // a held letter is no modifier
    };
    for (const Case& c : cases)
        EXPECT_EQ(hotKeyModifiers(c.key, c.held), c.expected);
    // The order of the list matters: this key comes first for alt, ahead of the kRightAlt used
    // above.
    EXPECT_EQ(modifierKeys(KeyboardModifier::alt).front(), 0x700E2u);
}

TEST(DashboardWidgets, GridItemsAndPlatforms)
{
    for (DashboardWidget widget : enumValues<DashboardWidget>()) {
        // The way back works only while no two widgets share an equal grid item, so this also
        // guards their uniqueness.
        EXPECT_EQ(getDashboardWidget(dashboardGridItem(widget)), widget);
    }
    EXPECT_EQ(dashboardGridItem(DashboardWidget::outboundModeV2).columns, 8);
    EXPECT_EQ(dashboardGridItem(DashboardWidget::tunButton).card, "TUNButton");
    const auto offered = [](DashboardWidget widget, SupportPlatform platform) {
        const auto platforms = dashboardWidgetPlatforms(widget);
        return std::find(platforms.begin(), platforms.end(), platform) != platforms.end();
    };
    // This and the next expectation depend on the platform the tests run on: it has to offer the
    // system proxy button and not the VPN button.
    EXPECT_FALSE(offered(DashboardWidget::vpnButton, currentPlatform()));
    EXPECT_TRUE(offered(DashboardWidget::systemProxyButton, currentPlatform()));
    // Names its platform outright, so the outcome is the same wherever the tests run.
    EXPECT_FALSE(offered(DashboardWidget::tunButton, SupportPlatform::Android));
    EXPECT_TRUE(offered(DashboardWidget::trafficUsage, SupportPlatform::Android));
}

} // namespace
} // namespace quenzit
