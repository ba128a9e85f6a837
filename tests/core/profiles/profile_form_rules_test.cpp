// The add dialog's URL check, the edit form's interval and fields, the order and the export name.
#include "common/collections/move_reported.h"
#include "core/profiles/profile_form_rules.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_value.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenzit {
namespace {

using namespace std::chrono_literals;

// Checks the pure rules behind the profile forms by feeding them typed text or id lists and
// comparing the results. The edit path has two steps: editsFromForm validates what was typed
// against the opened profile and yields edits or nothing, then applyEdits lays those edits over
// the stored profile, which may have changed in the meantime. The remaining tests cover list
// moves, merging a new order into the stored profiles, and deriving an export file name from a
// label. The fixture loads the English texts first, because the add dialog's messages are compared
// as displayed.
class ProfileFormRulesTest : public ::testing::Test {
protected:
    void SetUp() override { AppLocalizations::load(LocaleValue {"en", std::nullopt, std::nullopt}); }
};

TEST_F(ProfileFormRulesTest, TheAddDialogTakesOnlyAnAddressWithASchemeAndHostAsTyped)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // An empty message means the address is accepted. Input is judged as typed, so the surrounding
    // spaces alone make an otherwise good address fail, and a scheme without a host fails too.
    const Case cases[] {
        {"ftp://files.example.org/sub.yaml", ""},
        {"https://sub.example.com/api?token=1", ""},
        {"sub.example.com/path", "must be a url"},
        {"file:///home/user/profile.yaml", "must be a url"},
        {" https://sub.example.com/ ", "must be a url"},
        {"https://", "must be a url"},
        {"", "cannot be empty"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addProfileUrlMessage(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
}

TEST_F(ProfileFormRulesTest, TheIntervalShowsWholeMinutesAndStoresWhatIsTyped)
{
    EXPECT_EQ(intervalMinutesText(86'400s), "1440");
    // Division truncates toward zero: 90 s shows as 1, and -90 s as -1 rather than -2.
    EXPECT_EQ(intervalMinutesText(90s), "1");
    EXPECT_EQ(intervalMinutesText(-90s), "-1");

    Profile opened = Profile::normal("Work", "https://sub.example.com/a");
    opened.autoUpdateDuration = 90s;
    struct Case {
        std::string typed;
        std::optional<std::chrono::microseconds> stored; // none: the form refuses
    };
    // Text is read as whole minutes, with an optional sign, outer spaces and a 0x prefix allowed:
    // " +7 " gives 7 * 60 = 420 s and "0x10" gives 16 min. The overflow row is 153722867281
    // minutes, which times 60,000,000 us just exceeds the signed 64-bit maximum.
    const std::vector<Case> cases {
        {intervalMinutesText(opened.autoUpdateDuration), 60s}, // untouched: the remainder is gone
        {"30", 1'800'000'000us},
        {"0", 0us},
        {"-5", -300s},
        {" +7 ", 420s},
        {"0x10", 16min},
        {"-0x2", -2min},
        {"1.5", std::nullopt},
        {"12abc", std::nullopt},
        {"0x", std::nullopt},
        {"", std::nullopt},
        // Fits 64 bits as minutes, not as microseconds.
        {std::to_string(std::numeric_limits<std::int64_t>::max() / 60'000'000 + 1), std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto edits = editsFromForm(opened, "Work", opened.url, true, c.typed);
        // Asserted, since the dereference of c.stored further down relies on both optionals
        // agreeing.
        ASSERT_EQ(edits.has_value(), c.stored.has_value()) << c.typed;
        // The field's message and the save must agree: a message appears exactly for the texts
        // that editsFromForm refuses.
        EXPECT_EQ(profileIntervalMessage(c.typed).has_value(), !c.stored.has_value()) << c.typed;
        if (edits) {
            EXPECT_EQ(applyEdits(opened, *edits).autoUpdateDuration, *c.stored) << c.typed;
        }
    }
    // These validators return message keys, unlike addProfileUrlMessage, which returns the
    // translated text.
    EXPECT_EQ(profileIntervalMessage(""), "profileAutoUpdateIntervalNullValidationDesc");
    EXPECT_EQ(profileIntervalMessage("x"), "profileAutoUpdateIntervalInvalidValidationDesc");
}

TEST_F(ProfileFormRulesTest, HiddenFieldsNeitherBlockNorChangeTheSave)
{
    Profile opened = Profile::normal("Work", "https://sub.example.com/a");
    opened.autoUpdateDuration = 86'400s;

    // Auto update off hides the interval: a text that is no number keeps the stored interval.
    const auto off = editsFromForm(opened, "Work", opened.url, false, "soon");
    ASSERT_TRUE(off);
    // The stored interval differs from the opened one, so a result of 3600 s proves that the value
    // comes from the stored profile and not from the 86,400 s the form was opened with.
    Profile stored = opened;
    stored.autoUpdateDuration = 3600s;
    EXPECT_EQ(applyEdits(stored, *off).autoUpdateDuration, 3600s);
    EXPECT_FALSE(applyEdits(stored, *off).autoUpdate);

    // A profile from a file shows neither URL nor interval; its URL stays empty.
    const Profile file = Profile::normal("Local");
    // Neither the typed URL nor "soon" may block this save, although auto update is on, because
    // the opened profile has no URL.
    const auto edits = editsFromForm(file, "Local 2", "https://typed.example.com", true, "soon");
    ASSERT_TRUE(edits);
    EXPECT_EQ(edits->url, "");

    // Shown fields are checked: no name, no URL, an address that is not one.
    EXPECT_FALSE(editsFromForm(opened, "", opened.url, true, "1"));
    EXPECT_FALSE(editsFromForm(opened, "Work", "", true, "1"));
    EXPECT_FALSE(editsFromForm(opened, "Work", "sub.example.com", true, "1"));
    // A single space passes as a name; the refusal above is for the empty string.
    EXPECT_EQ(profileNameMessage(" "), std::nullopt);
    EXPECT_EQ(profileUrlMessage("nope"), "profileUrlInvalidValidationDesc");
}

TEST_F(ProfileFormRulesTest, EditsTouchOnlyTheFormsFields)
{
    Profile stored = Profile::normal("Old", "https://a.example.com");
    stored.id = 5;
    stored.subscriptionInfo = SubscriptionInfo {1, 2, 3, 4};
    stored.lastUpdateDate = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    stored.selectedMap = OrderedTextMap {{"Proxy", "HK"}};
    stored.order = 3;
    stored.scriptId = 9;
    const ProfileEdits edits {"New", "https://b.example.com", false, 5min};

    // Comparing whole profiles catches a change to any compared field, such as the id, order,
    // selection or script, and not just the four edited ones.
    Profile expected = stored;
    expected.label = "New";
    expected.url = "https://b.example.com";
    expected.autoUpdate = false;
    expected.autoUpdateDuration = 5min;
    EXPECT_EQ(applyEdits(stored, edits), expected);
}

TEST_F(ProfileFormRulesTest, ADragReportsTheIndexBeforeTheRemoval)
{
    struct Case {
        std::size_t from;
        std::size_t to;
        std::vector<int> expected;
    };
    // The target counts positions before the row is taken out, so a move down lands one lower:
    // from 0 to 3 becomes index 2, and from 0 to 1 changes nothing. A target past the end, 9,
    // means the last place, and a source past the end, 5, leaves the rows alone.
    const std::vector<Case> cases {
        {0, 3, {2, 3, 1}},
        {2, 0, {3, 1, 2}},
        {0, 1, {1, 2, 3}},
        {1, 9, {1, 3, 2}},
        {5, 0, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int> rows {1, 2, 3};
        moveReported(rows, c.from, c.to);
        EXPECT_EQ(rows, c.expected) << c.from << " to " << c.to;
    }
}

TEST_F(ProfileFormRulesTest, TheNewOrderIsAppliedToTheProfilesAsStoredNow)
{
    auto profile = [](std::int64_t id, std::string label) {
        Profile p = Profile::normal(std::move(label));
        p.id = id;
        return p;
    };
    // The sheet opened on 1, 2, 3 and the user moved 1 to the end. Meanwhile 2 was refreshed,
    // 3 deleted and 4 added at the front.
    Profile refreshed = profile(2, "Two");
    refreshed.subscriptionInfo = SubscriptionInfo {10, 20, 30, 40};
    const std::vector<Profile> storedNow {profile(4, "Four"), profile(1, "One"), refreshed};

    // Id 3 has no stored profile and drops out, while 4 is missing from the id list and keeps its
    // place at the front, giving 4, 2, 1. Profile 2 must come from storedNow, with its refreshed
    // subscription data.
    const auto result = reorderedByIds(storedNow, {2, 3, 1});

    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0].id, 4);
    EXPECT_EQ(result[1], refreshed);
    EXPECT_EQ(result[2].id, 1);
}

TEST_F(ProfileFormRulesTest, TheExportProposesTheBareLabelKeptInsideTheFolder)
{
    auto named = [](std::string label) {
        Profile p = Profile::normal(std::move(label));
        // The id is the fallback name: an empty label exports as "77".
        p.id = 77;
        return exportFileName(p).toStdString();
    };
    EXPECT_EQ(named("Work"), "Work");
    EXPECT_EQ(named("  spaced  "), "spaced");
    EXPECT_EQ(named("a/b"), "a_b");
    // Both kinds of slash become underscores, as do control characters. Dots inside a longer name
    // stay, but a label that is just ".." has its dots replaced, since it would name the parent
    // folder.
    EXPECT_EQ(named("..\\..\\evil"), ".._.._evil");
    EXPECT_EQ(named("/etc/passwd"), "_etc_passwd");
    EXPECT_EQ(named("line\nbreak\x01"), "line_break_");
    EXPECT_EQ(named(".."), "__");
    EXPECT_EQ(named("sub.yaml"), "sub.yaml");
    EXPECT_EQ(named(""), "77");
}

} // namespace
} // namespace quenzit
