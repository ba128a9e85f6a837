/*
 * Checks how a Config is read from JSON text, written back, and kept apart from its WebDAV
 * password. The fixture's two helpers drive most of this: one parses text into a record, the other
 * saves the password to an in-memory credential store, writes the record as text and reads that
 * text again with the same store. Table-driven tests then either inspect the resulting record or
 * compare the path carried by a JsonReadError. The dividing line between them is which faults
 * reset a section or list to its defaults and which abort the whole read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/credentials/memory_credential_store.h"
#include "models/config/config.h"

namespace quenzit {
namespace {

// GoogleTest builds a new fixture for each TEST_F, so a password saved in one test cannot reach
// another. Within a test the store carries over from call to call, which makes the order of reads
// and saves matter.
class ConfigTest : public ::testing::Test {
protected:
    // Being const, this passes the store on as const, so reading is kept apart from the saving
    // done in roundTrip.
    Config read(const std::string& text) const
    {
        return Config::realFromJson(Json::parse(text), credentials);
    }

    // Saves the way the settings persistence does and reads the text back.
    Config roundTrip(const Config& config, std::string* settingsText = nullptr)
    {
        // The password has to be in the store before the text is read back, because toJson leaves
        // it out; otherwise the record would return without it.
        EXPECT_TRUE(saveDavPassword(config.davProps, credentials));
        const std::string text = toJson(config).dump();
        if (settingsText)
            *settingsText = text;
        return read(text);
    }

    MemoryCredentialStore credentials;
};

TEST_F(ConfigTest, EmptyObjectAndNullGiveTheDefaultRecord)
{
    EXPECT_EQ(read("{}"), Config {});
    EXPECT_EQ(read("null"), Config {});
    // The default record has a primary color set. This differs from a themeProps object that
    // merely lacks the key, which reads as no color at all.
    EXPECT_EQ(read("{}").themeProps.primaryColor, kDefaultPrimaryColor);
    EXPECT_EQ(read("{}").windowProps, WindowProps {});
    // A null section counts as absent, so it gives the section's defaults and raises no error.
    EXPECT_EQ(read(R"({"themeProps": null, "appSettingProps": null})"), Config {});
}

TEST_F(ConfigTest, WritesEveryKeyInDeclarationOrderWithNulls)
{
    const Json json = toJson(Config {});
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    // Comparing vectors makes the order count as well as the names, so a new field must be added
    // here at the place where toJson writes it.
    EXPECT_EQ(keys,
        (std::vector<std::string> {"currentProfileId", "overrideDns", "hotKeyActions", "appSettingProps",
            "davProps", "networkProps", "vpnProps", "themeProps", "proxiesStyleProps", "windowProps",
            "patchClashConfig", "scripts", "rules", "excludeSSIDs", "ipv6Migrated"}));
    EXPECT_TRUE(json["currentProfileId"].is_null());
    EXPECT_TRUE(json["davProps"].is_null());
    EXPECT_TRUE(json["appSettingProps"]["locale"].is_null());
    EXPECT_EQ(json["appSettingProps"]["dashboardWidgets"],
        Json::parse(R"(["systemProxyButton", "tunButton", "outboundMode",
                            "networkDetection", "trafficUsage"])"));
    // Comparing the dumped text also pins the number format and that unset positions are written
    // as null, not left out.
    EXPECT_EQ(json["windowProps"].dump(), R"({"width":0.0,"height":0.0,"top":null,"left":null})");
    // The value is 4278430196, which is too large for a signed 32-bit integer.
    EXPECT_EQ(json["themeProps"]["primaryColor"], 0xFF03A9F4);
    EXPECT_EQ(json["networkProps"]["bypassDomain"].size(), 17u);
    EXPECT_EQ(json["patchClashConfig"]["mixed-port"], 7890);
}

// A bad field inside themeProps or appSettingProps puts that one section back to its defaults, and
// an unusable widget name resets just the widget list. Neighboring sections keep what the text
// gave them.
TEST_F(ConfigTest, ToleratedSectionsResetAloneWhileTheRestIsKept)
{
    struct Case {
        const char* json;
        std::function<void(const Config&)> check;
    };
    const std::vector<Case> cases = {
        {R"({"themeProps": {"themeMode": "sepia", "pureBlack": true}, "overrideDns": true,
           "networkProps": {"systemProxy": false}})",
            [](const Config& c) {
                // "sepia" is no known theme mode, so the whole section is reset and the valid
                // pureBlack value goes with it.
                EXPECT_EQ(c.themeProps, ThemeProps {});
                EXPECT_TRUE(c.overrideDns);
                EXPECT_FALSE(c.networkProps.systemProxy);
            }},
        {R"({"themeProps": {"themeMode": "dark"}})",
            [](const Config& c) {
                // The object is present but has no primaryColor, so the field is empty and does
                // not take kDefaultPrimaryColor. The missing primaryColors list does take its
                // default.
                EXPECT_EQ(c.themeProps.primaryColor, std::nullopt);
                EXPECT_EQ(c.themeProps.themeMode, ThemeMode::dark);
                EXPECT_EQ(c.themeProps.primaryColors, ThemeProps {}.primaryColors);
            }},
        {R"({"themeProps": {"primaryColor": 4278190335.9, "primaryColors": [1.5, 2],
                          "textScale": {"enable": true, "scale": 1.25}}})",
            [](const Config& c) {
                // Fractions are cut off: 4278190335.9 becomes 4278190335, which is 0xFF0000FF, and
                // 1.5 in the list below becomes 1.
                EXPECT_EQ(c.themeProps.primaryColor, 0xFF0000FF);
                EXPECT_EQ(c.themeProps.primaryColors, (std::vector<std::int64_t> {1, 2}));
                EXPECT_EQ(c.themeProps.textScale, (TextScale {true, 1.25}));
            }},
        {R"({"appSettingProps": {"locale": "ja", "autoRun": "yes"}, "excludeSSIDs": ["home"]})",
            [](const Config& c) {
                // The text given for autoRun is of the wrong type and resets the section, so the
                // valid locale "ja" is lost too.
                EXPECT_EQ(c.appSettingProps, AppSettingProps {});
                EXPECT_EQ(c.excludeSSIDs, std::vector<std::string> {"home"});
            }},
        {R"({"appSettingProps": {"locale": "ja",
                               "dashboardWidgets": ["tunButton", "clock", "trafficUsage"]}})",
            [](const Config& c) {
                EXPECT_EQ(c.appSettingProps.locale, "ja");
                // The unknown "clock" is not filtered out to leave two widgets; the whole list is
                // replaced by the five defaults, while the locale beside it stays.
                EXPECT_EQ(c.appSettingProps.dashboardWidgets, defaultDashboardWidgets());
                EXPECT_EQ(c.appSettingProps.dashboardWidgets.size(), 5u);
            }},
        {R"({"appSettingProps": {"dashboardWidgets": ["tunButton", null]}})",
            [](const Config& c) {
                // A null element acts like an unknown name. An empty list is different and stays
                // empty, as the next case shows, and a plain string in place of the list resets
                // the whole section.
                EXPECT_EQ(c.appSettingProps.dashboardWidgets, defaultDashboardWidgets());
            }},
        {R"({"appSettingProps": {"dashboardWidgets": []}})",
            [](const Config& c) { EXPECT_TRUE(c.appSettingProps.dashboardWidgets.empty()); }},
        {R"({"appSettingProps": {"locale": "ru", "dashboardWidgets": "tunButton"}})",
            [](const Config& c) { EXPECT_EQ(c.appSettingProps, AppSettingProps {}); }},
        {R"({"appSettingProps": {"dashboardWidgets": ["vpnButton", "outboundModeV2"],
                               "restoreStrategy": "override"}})",
            [](const Config& c) {
                EXPECT_EQ(c.appSettingProps.dashboardWidgets,
                    (std::vector<DashboardWidget> {
                        DashboardWidget::vpnButton, DashboardWidget::outboundModeV2}));
                EXPECT_EQ(c.appSettingProps.restoreStrategy, RestoreStrategy::override);
            }},
        {R"({"networkProps": {"bypassDomain": [], "routeMode": "bypassPrivate"}})",
            [](const Config& c) {
                // An explicitly empty list is kept and is not refilled with the 17 default
                // entries.
                EXPECT_TRUE(c.networkProps.bypassDomain.empty());
                EXPECT_EQ(c.networkProps.routeMode, RouteMode::bypassPrivate);
            }},
        {R"({"currentProfileId": 12.7})", [](const Config& c) { EXPECT_EQ(c.currentProfileId, 12); }},
        {R"({"currentProfileId": 9007199254740993})",
            [](const Config& c) { EXPECT_EQ(c.currentProfileId, INT64_C(9007199254740993)); }},
        {R"({"hotKeyActions": [{"action": "tun", "key": 4.9,
                              "modifiers": ["shift", "alt", "shift"]}]})",
            [](const Config& c) {
                // The assertion leaves the lambda when the list is empty, so the indexing below is
                // not reached.
                ASSERT_EQ(c.hotKeyActions.size(), 1u);
                EXPECT_EQ(c.hotKeyActions[0].action, HotAction::tun);
                EXPECT_EQ(c.hotKeyActions[0].key, 4);
                // The modifiers form a set, so the repeated "shift" collapses into one and the
                // order in the text has no effect.
                EXPECT_EQ(c.hotKeyActions[0].modifiers,
                    (std::set<KeyboardModifier> {KeyboardModifier::alt, KeyboardModifier::shift}));
            }},
        {R"({"davProps": {"uri": "https://dav.example", "user": "me"}})",
            [](const Config& c) {
                ASSERT_TRUE(c.davProps.has_value());
                EXPECT_EQ(c.davProps->fileName, "backup.zip");
                // The text has no password and this test has saved none, so the field comes back
                // empty.
                EXPECT_EQ(c.davProps->password, "");
            }},
        {R"({"vpnProps": {"ipv6": true, "accessControlProps": {"mode": "acceptSelected",
                                                             "acceptList": ["a"]}},
           "proxiesStyleProps": {"layout": "tight"}, "windowProps": {"width": 800, "top": -20}})",
            [](const Config& c) {
                EXPECT_TRUE(c.vpnProps.ipv6);
                EXPECT_EQ(c.vpnProps.accessControlProps.mode, AccessControlMode::acceptSelected);
                EXPECT_EQ(c.vpnProps.accessControlProps.acceptList, std::vector<std::string> {"a"});
                EXPECT_EQ(c.proxiesStyleProps.layout, ProxiesLayout::tight);
                EXPECT_EQ(c.windowProps.width, 800);
                EXPECT_EQ(c.windowProps.top, -20);
                EXPECT_EQ(c.windowProps.left, std::nullopt);
            }},
        {R"({"clash_config": {"mixed-port": 1}, "appSettingProps": {"oldKey": 1}})",
            [](const Config& c) {
                // Unknown keys are ignored at the top level and inside a section. They are not
                // carried along either, so the next save drops them.
                EXPECT_EQ(c, Config {});
                EXPECT_FALSE(toJson(c).contains("clash_config"));
                EXPECT_FALSE(toJson(c)["appSettingProps"].contains("oldKey"));
            }},
    };
    for (const Case& c : cases) {
        // The checks run inside lambdas, so the trace is what ties a failure to the JSON text that
        // caused it.
        SCOPED_TRACE(c.json);
        c.check(read(c.json));
    }
}

// Outside the tolerated cases a fault throws and no record is returned. Even for themeProps and
// appSettingProps this holds when the section itself is not an object.
TEST_F(ConfigTest, OtherFaultsFailTheWholeRead)
{
    // Each row pairs a text with the expected path: members are joined by dots, list elements have
    // a zero-based index in brackets, and a fault at the root gives an empty path. A missing
    // required key is reported under its own name, as in davProps.uri.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"currentProfileId": "12"})", "currentProfileId"},
        {R"({"overrideDns": 1})", "overrideDns"},
        {R"({"hotKeyActions": {}})", "hotKeyActions"},
        {R"({"hotKeyActions": [{"key": 4}]})", "hotKeyActions[0].action"},
        {R"({"hotKeyActions": [{"action": "quit"}]})", "hotKeyActions[0].action"},
        {R"({"hotKeyActions": [{"action": "view", "modifiers": ["ctrl"]}]})",
            "hotKeyActions[0].modifiers[0]"},
        {R"({"hotKeyActions": ["view"]})", "hotKeyActions[0]"},
        {R"({"appSettingProps": []})", "appSettingProps"},
        {R"({"themeProps": "dark"})", "themeProps"},
        {R"({"davProps": {"user": "me"}})", "davProps.uri"},
        {R"({"davProps": {"uri": "u", "user": "me", "password": 5}})", "davProps.password"},
        {R"({"networkProps": {"routeMode": "bypass"}})", "networkProps.routeMode"},
        {R"({"networkProps": {"bypassDomain": [1]}})", "networkProps.bypassDomain[0]"},
        {R"({"vpnProps": {"accessControlProps": {"sort": "size"}}})", "vpnProps.accessControlProps.sort"},
        {R"({"proxiesStyleProps": {"cardType": "big"}})", "proxiesStyleProps.cardType"},
        {R"({"windowProps": {"width": "800"}})", "windowProps.width"},
        {R"({"windowProps": 5})", "windowProps"},
        {R"({"patchClashConfig": {"mixed-port": "7890"}})", "patchClashConfig.mixed-port"},
        {R"({"scripts": [{"id": 1, "label": "s"}]})", "scripts[0].lastUpdateTime"},
        {R"({"rules": {}})", "rules"},
        {R"({"rules": [{"id": 1, "ruleAction": "DOMAIN-SUFFIX"}]})", "rules[0].ruleAction"},
        {R"({"excludeSSIDs": "home"})", "excludeSSIDs"},
        {R"({"ipv6Migrated": "true"})", "ipv6Migrated"},
        {R"([])", ""},
    };
    for (const auto& [text, path] : cases) {
        try {
            read(text);
            // Without this line a text that is wrongly accepted would pass unnoticed. The failure
            // is not fatal, so the remaining rows still run.
            ADD_FAILURE() << "read succeeded: " << text;
        } catch (const JsonReadError& error) {
            EXPECT_EQ(error.path(), path) << text;
        }
    }
}

TEST(WindowPropsSize, FallsBackUntilBothSidesAreSet)
{
    struct Case {
        WindowProps window;
        WindowSize expected;
    };
    // One unusable side discards both: 800 by 0 gives 1024 by 768, not 800 by 768. A negative side
    // counts as unset, and the position plays no part in the result.
    const std::vector<Case> cases = {
        {{}, {1024, 768}},
        {{800, 0, {}, {}}, {1024, 768}},
        {{0, 600, {}, {}}, {1024, 768}},
        {{-5, 600, {}, {}}, {1024, 768}},
        {{800.5, 600, 10, 20}, {800.5, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowSize(c.window), c.expected);
}

TEST_F(ConfigTest, DavPasswordStaysOutOfTheSettingsText)
{
    Config config;
    config.davProps = DAVProps {"https://dav.example/remote.php", "me", "s3cr3t-pw", "q.zip"};
    std::string text;
    // Equality includes the password, and the text does not hold it, so it must have come back
    // through the store.
    EXPECT_EQ(roundTrip(config, &text), config);
    EXPECT_EQ(text.find("s3cr3t-pw"), std::string::npos);
    // The key itself is absent too, not just its value.
    EXPECT_EQ(text.find("password"), std::string::npos);
    EXPECT_EQ(credentials.read(kDavPasswordCredential), "s3cr3t-pw");
    EXPECT_EQ(toString(*config.davProps).find("s3cr3t-pw"), std::string::npos);

    // Older settings text that still holds the password is read, and the next save moves it.
    const Config legacy
        = read(R"({"davProps": {"uri": "u", "user": "me", "password": "old-pw", "fileName": "b.zip"}})");
    // The store still holds the password from the first round trip, so this also shows that a
    // password in the text wins over the stored one.
    EXPECT_EQ(legacy.davProps->password, "old-pw");
    // The presence of the key is what counts; an empty password still makes the settings hold one.
    EXPECT_TRUE(settingsHoldDavPassword(Json::parse(R"({"davProps": {"password": ""}})")));
    // This save replaces the stored password and overwrites text, which the next checks then
    // search.
    EXPECT_EQ(roundTrip(legacy, &text).davProps->password, "old-pw");
    EXPECT_EQ(text.find("old-pw"), std::string::npos);
    EXPECT_FALSE(settingsHoldDavPassword(Json::parse(text)));
    EXPECT_FALSE(settingsHoldDavPassword(Json()));

    // Without a WebDAV section nothing stays behind in the store.
    EXPECT_EQ(roundTrip(Config {}), Config {});
    // The store was filled by the round trips above, so it is empty now because saving an absent
    // section removes the entry.
    EXPECT_TRUE(credentials.secrets().empty());

    // This comes last because later saves in the test would be refused as well. The refusal is
    // reported through the return value.
    credentials.setRefuseWrites(true);
    EXPECT_FALSE(saveDavPassword(config.davProps, credentials));
}

TEST_F(ConfigTest, WrittenRecordsReadBackEqual)
{
    Config edited;
    // This is 2^53 + 1, which a double cannot hold; passing through one would give
    // 9007199254740992. The rule and script ids below are 2^53 + 3 and 2^53 + 5 for the same
    // reason.
    edited.currentProfileId = INT64_C(9007199254740993);
    edited.overrideDns = true;
    // The second entry has neither key nor modifiers, so the empty forms must survive the trip as
    // well.
    edited.hotKeyActions = {
        {HotAction::start, 0x70004, {KeyboardModifier::control, KeyboardModifier::alt}},
        {HotAction::mode, std::nullopt, {}},
    };
    edited.appSettingProps.locale = "zh_Hans_CN";
    edited.appSettingProps.dashboardWidgets = {DashboardWidget::trafficUsage};
    edited.appSettingProps.testUrl = "https://probe.example/generate_204";
    edited.appSettingProps.developerMode = true;
    edited.davProps = DAVProps {"https://dav.example", "me", "pw", "backup.zip"};
    edited.networkProps.bypassDomain = {"*.corp"};
    edited.networkProps.routeMode = RouteMode::bypassPrivate;
    edited.vpnProps.accessControlProps.rejectList = {"x", "y"};
    edited.vpnProps.accessControlProps.sort = AccessSortType::time;
    // The default record has a color, so a cleared one must come back cleared and not as the
    // default.
    edited.themeProps.primaryColor.reset();
    edited.themeProps.schemeVariant = SchemeVariant::fruitSalad;
    edited.themeProps.textScale = {true, 0.9};
    edited.proxiesStyleProps.iconStyle = ProxiesIconStyle::icon;
    edited.windowProps = {1280.5, 720, 33.25, -8};
    edited.patchClashConfig.globalUa = "ua";
    edited.patchClashConfig.hosts = {{"nas.lan", "192.168.1.2"}};
    edited.excludeSSIDs = {"home", "office"};
    Rule rule;
    rule.id = INT64_C(9007199254740995);
    rule.ruleAction = RuleAction::SRC_IP_CIDR;
    rule.content = "10.0.0.0/8";
    rule.ruleTarget = "DIRECT";
    edited.rules = {rule};
    // The time ends in 123 milliseconds, so a format that kept whole seconds would fail the
    // comparison.
    edited.scripts
        = {Script {INT64_C(9007199254740997), "override", QDateTime::fromMSecsSinceEpoch(1700000000123)}};

    // These lists have entries by default. If the writer left out empty lists, reading would fill
    // them again and the records would differ.
    Config emptyLists;
    emptyLists.appSettingProps.dashboardWidgets.clear();
    emptyLists.themeProps.primaryColors.clear();
    emptyLists.networkProps.bypassDomain.clear();
    emptyLists.patchClashConfig.tun.dnsHijack.clear();

    for (const Config& config : {Config {}, edited, emptyLists}) {
        const Config back = roundTrip(config);
        EXPECT_EQ(back, config);
        // Record equality ignores the order of map entries, while the JSON comparison also notices
        // a change in the order of keys.
        EXPECT_EQ(toJson(back), toJson(config));
    }
}

TEST(HotKeyActionText, StartsWithTheRecordName)
{
    // The modifiers are given as shift, alt but come out as alt, shift in both texts, because the
    // set orders them.
    const HotKeyAction hotKey {HotAction::view, 4, {KeyboardModifier::shift, KeyboardModifier::alt}};
    EXPECT_EQ(toString(hotKey), "HotKeyAction(action: view, key: 4, modifiers: [alt, shift])");
    EXPECT_EQ(toJson(hotKey).dump(), R"({"action":"view","key":4,"modifiers":["alt","shift"]})");
}

} // namespace
} // namespace quenzit
