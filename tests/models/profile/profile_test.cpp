/*
 * Checks how profiles, scripts and subscription figures are read from text or JSON, written back
 * and looked up. Subscription figures arrive either as a header string or as a kernel JSON report,
 * and the first tests show where the two readers agree and where they part. The JSON tests compare
 * a re-read record with the original, so they rest on the records' equality operators. The label
 * and lookup tests run on plain vectors, where ids tell entries apart and the position decides
 * between equal ids.
 */
#include "models/profile/profile.h"
#include "models/profile/script.h"
#include "models/profile/subscription_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quenzit {
namespace {

TEST(SubscriptionHeader, ReadsTheFourValuesAndToleratesOddParts)
{
    // An unreadable value counts as 0 and leaves the other fields alone. Keys are case-sensitive,
    // the last duplicate wins, and a value ends at a second equals sign, so "download=3=4" gives
    // 3. Blanks around a value are tolerated, as in "total= +7 ", but one before the equals sign
    // keeps the key from matching. 9223372036854775808 is one past the 64-bit maximum and reads as
    // 0; it is not clamped.
    const struct {
        std::optional<std::string_view> header;
        SubscriptionInfo expected;
    } cases[] = {
        {std::nullopt, {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"upload=1; download=2; total=3; expire=4", {1, 2, 3, 4}},
        {"upload=1;download=2;total=1073741824;expire=1735689600;", {1, 2, 1073741824, 1735689600}},
        {"upload=1; ; junk; download=2", {1, 2, 0, 0}},
        {"Upload=5; download=0x10; total= +7 ", {0, 16, 7, 0}},
        {"upload = 5; total=1.5; expire=abc", {0, 0, 0, 0}},
        {"upload=1; upload=9; download=3=4", {9, 3, 0, 0}},
        {"total=9223372036854775807; expire=9223372036854775808", {0, 0, 9223372036854775807, 0}},
        {"download=-12", {0, -12, 0, 0}},
    };
    for (const auto& [header, expected] : cases)
        EXPECT_EQ(SubscriptionInfo::formHString(header), expected) << (header ? *header : "<absent>");
}

TEST(SubscriptionKernelReport, ReadsCapitalisedKeysAndNothingForNull)
{
    // A null report means no information at all, unlike an absent header, which yields four zeros.
    EXPECT_EQ(subscriptionInfoFormCore(Json(nullptr)), std::nullopt);
    // The lower-case "upload" must not replace the 1 truncated from 1.9, and the keys left out
    // read as 0.
    EXPECT_EQ(subscriptionInfoFormCore(Json::parse(R"({"Upload": 1.9, "Total": 100, "upload": 7})")),
        (SubscriptionInfo {1, 0, 100, 0}));
    // A number inside quotes is refused, because this reader does not convert text.
    EXPECT_THROW(subscriptionInfoFormCore(Json::parse(R"({"Total": "100"})")), JsonReadError);
}

// Panels write large quotas with an exponent. Both readers take a whole number however it is
// written; they part on the rest: the header's text gives no value (0) for a fraction or a value
// beyond 64 bits, the kernel's number is truncated and one beyond 64 bits is a wrong report.
TEST(SubscriptionQuota, BothReadersTakeWholeNumbersHoweverWritten)
{
    // 1.25E+1 is 12.5, so the header gives 0 and the report 12. 1E+19 lies above
    // 9223372036854775807, which the header also turns into 0 while the report throws.
    const struct {
        const char* name;
        const char* value; // after "total=" in the header, and as the JSON value of "Total"
        std::int64_t fromHeader;
        std::optional<std::int64_t> fromReport; // none: the report is refused
    } cases[] = {
        {"whole", "4547119625", 4547119625, 4547119625},
        {"whole, written with an exponent", "1.0738518196224E+14", 107385181962240, 107385181962240},
        {"whole, lower-case exponent", "2.5e3", 2500, 2500},
        {"whole, written with a point", "5.0", 5, 5},
        {"fraction", "1.5", 0, 1},
        {"fraction, written with an exponent", "1.25E+1", 0, 12},
        {"negative", "-12", -12, -12},
        {"negative, written with an exponent", "-1.2E+3", -1200, -1200},
        {"beyond 64 bits", "1E+19", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SubscriptionInfo::formHString("total=" + std::string(c.value)).total, c.fromHeader);
        // The value is spliced in without quotes, so JSON parsing sees a number and both readers
        // get the same spelling.
        const Json report = Json::parse("{\"Total\": " + std::string(c.value) + "}");
        if (c.fromReport)
            EXPECT_EQ(subscriptionInfoFormCore(report)->total, *c.fromReport);
        else
            EXPECT_THROW(subscriptionInfoFormCore(report), JsonReadError);
    }
    // An empty value in the header, a null in the report.
    EXPECT_EQ(SubscriptionInfo::formHString("total=").total, 0);
    // Null for a single key is 0, whereas null for the whole report gives no value.
    EXPECT_EQ(subscriptionInfoFormCore(Json::parse(R"({"Total": null})"))->total, 0);
    // A header as a widely deployed panel family sends it.
    EXPECT_EQ(SubscriptionInfo::formHString(
                  "upload=124820429; download=4547119625; total=1.0738518196224E+14; expire=1643726001"),
        (SubscriptionInfo {124820429, 4547119625, 107385181962240, 1643726001}));
}

// Sets each field that Profile::normal leaves null, so the round trip below also covers the
// optional parts. The update duration keeps its default.
Profile sampleProfile()
{
    Profile profile = Profile::normal("Work", "https://example.com/sub");
    // This is 2^53 + 1, the first whole number a double cannot hold. An id that passed through a
    // double would come back as 9007199254740992.
    profile.id = 9007199254740993;
    profile.currentGroupName = "Proxy";
    profile.lastUpdateDate = QDateTime(QDate(2024, 5, 1), QTime(12, 30, 15, 250));
    profile.subscriptionInfo = SubscriptionInfo {1, 2, 3, 4};
    profile.selectedMap = OrderedTextMap {{"Proxy", "hk"}, {"Auto", "jp"}};
    profile.unfoldSet = {"Proxy", "Auto"};
    profile.overwriteType = OverwriteType::script;
    profile.scriptId = 77;
    profile.order = 2;
    return profile;
}

TEST(ProfileJson, WritesThirteenKeysWithTheDurationInMicroseconds)
{
    const Profile profile = sampleProfile();
    const Json json = toJson(profile);
    EXPECT_EQ(json.size(), 13u);
    // The default of 24 hours is 24 * 3600 * 1000000 microseconds.
    EXPECT_EQ(json["autoUpdateDuration"], 86400000000);
    EXPECT_EQ(json["lastUpdateDate"], "2024-05-01T12:30:15.250");
    EXPECT_EQ(json["overwriteType"], "script");
    EXPECT_EQ(json["id"].get<std::int64_t>(), 9007199254740993);
    // The set was filled as Proxy, Auto and is written in sorted order, so the output does not
    // depend on insertion order.
    EXPECT_EQ(json["unfoldSet"], Json::parse(R"(["Auto", "Proxy"])"));
    EXPECT_EQ(Profile::fromJson(json), profile);

    // Unset fields are still written, as null. Using at() makes a missing key fail as well as a
    // wrong value.
    const Json nulls = toJson(Profile::normal());
    for (const char* key : {"currentGroupName", "lastUpdateDate", "subscriptionInfo", "scriptId", "order"})
        EXPECT_TRUE(nulls.at(key).is_null()) << key;
}

TEST(ProfileJson, DefaultsAndFaults)
{
    // Only these two keys are required. The id 5.7 is truncated to 5, and 3600000000 microseconds
    // make one hour.
    const Profile minimal
        = Profile::fromJson(Json::parse(R"({"id": 5.7, "autoUpdateDuration": 3600000000})"));
    EXPECT_EQ(minimal.id, 5);
    EXPECT_EQ(minimal.autoUpdateDuration, std::chrono::hours(1));
    EXPECT_TRUE(minimal.autoUpdate);
    EXPECT_EQ(minimal.overwriteType, OverwriteType::standard);
    EXPECT_EQ(minimal.label, "");
    EXPECT_EQ(minimal.subscriptionInfo, std::nullopt);

    // The first two texts each lack one required key. The others carry both, so only their third
    // key can cause the failure.
    for (const char* bad : {R"({"autoUpdateDuration": 1})", R"({"id": 1})",
             R"({"id": 1, "autoUpdateDuration": 1, "overwriteType": "Custom"})",
             R"({"id": 1, "autoUpdateDuration": 1, "lastUpdateDate": "yesterday"})",
             R"({"id": 1, "autoUpdateDuration": 1, "selectedMap": {"a": 1}})"})
        EXPECT_THROW(Profile::fromJson(Json::parse(bad)), JsonReadError) << bad;
}

TEST(ProfileLabels, KeysAndRealLabel)
{
    // A label of blanks counts as no label, so the id stands in for it. The updating key is built
    // from the id and does not change with the label.
    Profile profile = Profile::normal("  ");
    profile.id = 42;
    EXPECT_EQ(updatingKey(profile), "profile_42");
    EXPECT_EQ(realLabel(profile), "42");
    profile.label = " Home ";
    EXPECT_EQ(realLabel(profile), "Home");
}

// The id is set by hand because optimizeLabel uses it to tell the profile itself from a clashing
// one.
Profile labelled(std::int64_t id, std::string label)
{
    Profile profile = Profile::normal(std::move(label));
    profile.id = id;
    return profile;
}

TEST(ProfileLabels, OptimizeLabelCountsUpUntilTheLabelIsFree)
{
    // The taken labels force the counter onwards: A clashes, A(1) is taken, so A(2) is the result.
    // A label that already ends in a counter is counted up, B(9) to B(10), without a second
    // suffix. Surrounding blanks are ignored in the comparison and dropped from the new label, as
    // "D " becoming D(1) shows.
    const std::vector<Profile> list {labelled(1, "A"), labelled(2, "A(1)"), labelled(3, "B(9)"),
        labelled(4, "C(99)"), labelled(5, ""), labelled(6, "D")};
    const struct {
        Profile profile;
        std::string label;
    } cases[] = {
        {labelled(10, "A"), "A(2)"},
        {labelled(11, " A "), "A(2)"},
        {labelled(12, "B(9)"), "B(10)"},
        {labelled(13, "C(99)"), "C(100)"},
        {labelled(14, "E"), "E"},
        {labelled(15, "  "), "  "}, // blank stays blank: its effective label is its own id
        {labelled(1, "A"), "A"}, // the profile itself is no clash
        {labelled(16, "D "), "D(1)"},
    };
    for (const auto& [profile, label] : cases)
        EXPECT_EQ(optimizeLabel(list, profile).label, label) << profile.label;

    // Putting A three times in a row.
    std::vector<Profile> growing {labelled(1, "A")};
    // Each result joins the list before the next call, so the third profile finds both A and A(1)
    // taken.
    for (std::int64_t id = 2; id <= 3; ++id)
        growing.push_back(optimizeLabel(growing, labelled(id, "A")));
    EXPECT_EQ(growing[1].label, "A(1)");
    EXPECT_EQ(growing[2].label, "A(2)");
}

TEST(ProfileLookup, FindsTheFirstWithTheId)
{
    const std::vector<Profile> list {labelled(1, "a"), labelled(2, "b"), labelled(2, "c")};
    // A null result must stop the test here, since the next line dereferences the pointer.
    ASSERT_NE(getProfile(list, 2), nullptr);
    EXPECT_EQ(getProfile(list, 2)->label, "b");
    EXPECT_EQ(getProfile(list, 3), nullptr);
}

TEST(ScriptRecord, JsonNeedsAllThreeKeys)
{
    const Script script {9007199254740993, "Fix DNS", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))};
    const Json json = toJson(script);
    // Comparing the dumped text fixes the key order too, and shows that milliseconds are written
    // even when they are zero.
    EXPECT_EQ(json.dump(),
        R"({"id":9007199254740993,"label":"Fix DNS","lastUpdateTime":"2024-01-02T03:04:05.000"})");
    EXPECT_EQ(Script::fromJson(json), script);
    for (const char* key : {"id", "label", "lastUpdateTime"}) {
        // Each round starts from a fresh copy, so exactly one key is missing.
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(Script::fromJson(missing), JsonReadError) << key;
    }

    const std::vector<Script> scripts {script};
    // The addresses are compared because getScript returns a pointer into the vector. It stays
    // valid only while the vector keeps its elements in place.
    EXPECT_EQ(getScript(scripts, 9007199254740993), &scripts[0]);
    EXPECT_EQ(getScript(scripts, std::nullopt), nullptr);
    EXPECT_EQ(getScript(scripts, 1), nullptr);
}

} // namespace
} // namespace quenzit
