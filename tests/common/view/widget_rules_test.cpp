/*
 * Pins small rules behind the widgets: dialog size, splitting text into emoji and plain runs,
 * blocks on the back action, the quota line of a subscription and the colour roles. The
 * table-driven tests give their inputs and expected results as rows and print the row's name on
 * failure. Piece is the comparable form of a run that the emoji table is written in. The quota
 * test also sets the process's time zone, because its expiry is shown as a date.
 */
#include "common/text/emoji_runs.h"
#include "common/view/back_block_count.h"
#include "common/view/baseline_color_scheme.h"
#include "common/view/dialog_box.h"
#include "common/view/subscription_usage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace quenzit {
namespace {

TEST(CommonDialogBox, FollowsTheViewWithinItsLimits)
{
    struct Case {
        const char* name;
        double viewWidth;
        double viewHeight;
        DialogBox box;
    };
    // Each side is the view's less 40, held between 0 and a cap of 300 wide and 500 high. A 320 by
    // 600 view gives 280, and 560 cut to 500; 30 by 20 would go negative and gives 0. NaN fails
    // every ordered comparison, so its row guards the way the limits are compared.
    const std::vector<Case> cases = {
        {"wide", 1000, 700, {300, 500}},
        {"narrow", 320, 600, {280, 500}},
        {"low", 800, 450, {300, 410}},
        {"exactly the margins", 40, 40, {0, 0}},
        {"tiny", 30, 20, {0, 0}},
        {"before the first layout", 0, 0, {0, 0}},
        {"no size yet", std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
            {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commonDialogBox(c.viewWidth, c.viewHeight), c.box) << c.name;
}

// The defaulted equality lets EXPECT_EQ compare whole vectors of runs, so a wrong split, order or
// flag fails alike.
struct Piece {
    std::string text;
    bool emoji;
    bool operator==(const Piece&) const = default;
};

std::vector<Piece> runsOf(const char* utf8)
{
    std::vector<Piece> runs;
    for (const TextRun& run : emojiRuns(QString::fromUtf8(utf8)))
        runs.push_back({run.text.toStdString(), run.emoji});
    return runs;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in Piece's namespace. The
// brackets make leading and trailing spaces visible in a failure.
void PrintTo(const Piece& run, std::ostream* out)
{
    *out << (run.emoji ? "emoji[" : "text[") << run.text << "]";
}

TEST(EmojiRuns, SplitsWholeSequencesFromText)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<Piece> runs;
    };
    // Each emoji sequence is a run of its own, even beside another, while neighbouring plain
    // characters share one run. Four regional indicators in a row therefore split into two flags,
    // but a single one stays with the text after it.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"no emoji", "Hello, world", {{"Hello, world", false}}},
        {"only emoji", "😀🎉", {{"😀", true}, {"🎉", true}}},
        {"leading emoji", "😀 hi", {{"😀", true}, {" hi", false}}},
        {"trailing emoji", "hi 😀", {{"hi ", false}, {"😀", true}}},
        {"flag pair", "go 🇯🇵!", {{"go ", false}, {"🇯🇵", true}, {"!", false}}},
        {"two flags", "🇺🇸🇨🇳", {{"🇺🇸", true}, {"🇨🇳", true}}},
        {"joined family", "👨‍👩‍👧‍👦", {{"👨‍👩‍👧‍👦", true}}},
        {"keycap", "press 1️⃣", {{"press ", false}, {"1️⃣", true}}},
        {"skin tone", "👍🏽ok", {{"👍🏽", true}, {"ok", false}}},
        {"presentation selector", "❤️", {{"❤️", true}}},
        {"tag sequence", "🏴󠁧󠁢󠁳󠁣󠁴󠁿", {{"🏴󠁧󠁢󠁳󠁣󠁴󠁿", true}}},
        {"digits and symbols stay text", "1 # © ™", {{"1 # © ™", false}}},
        {"lone regional indicator stays text", "🇯x", {{"🇯x", false}}},
        {"markup stays text", "<b>bold</b> 😀", {{"<b>bold</b> ", false}, {"😀", true}}},
        {"Chinese text", "中文测试", {{"中文测试", false}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runsOf(c.text), c.runs) << c.name;
        // The quick answer agrees with the runs, whichever way it is reached.
        const bool emoji
            = std::any_of(c.runs.begin(), c.runs.end(), [](const Piece& run) { return run.emoji; });
        // For the empty row any_of sees no runs and yields false, so hasEmoji must be false there
        // too.
        EXPECT_EQ(hasEmoji(QString::fromUtf8(c.text)), emoji) << c.name;
    }
}

TEST(EmojiRuns, RichTextEscapesEveryRunAndKeepsLineBreaks)
{
    // The input makes three runs: escaped text, the emoji in a span with the given font, and text
    // whose newline becomes a break tag.
    const QString html = emojiRichText(QStringLiteral("<b>x</b> & 😀\nnext"), QStringLiteral("Twemoji"));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; "))) << html.toStdString();
    // Catches raw markup that slips through beside the escaped copy, which the check above would
    // not notice.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<span style=\"font-family:'Twemoji'\">😀</span>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<br/>next")));
}

TEST(EmojiRuns, LongClustersStayBounded)
{
    // A base letter under thousands of combining marks is one cluster; it must not take
    // quadratic work per mark or become emoji.
    QString text = QStringLiteral("a");
    text += QString(5000, QChar(0x0301));
    const std::vector<TextRun> runs = emojiRuns(text);
    // Fatal on a mismatch, since front() on an empty vector is undefined.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs.front().emoji);
    // One letter and 5000 marks make 5001 UTF-16 units, and none may be dropped.
    EXPECT_EQ(runs.front().text.size(), text.size());
}

TEST(BackBlockCount, CountsMountedBlocksAndTellsOnlyChanges)
{
    std::vector<std::string> calls;
    // The callbacks hold calls by reference, so it is declared first and outlives count. The first
    // is told when blocking starts, the second when it ends.
    BackBlockCount count({[&] { calls.push_back("backBlock"); }, [&] { calls.push_back("unBackBlock"); }});

    count.mount();
    EXPECT_TRUE(calls.empty()) << "nothing changes before the frame is done";
    EXPECT_TRUE(count.publish());
    EXPECT_EQ(calls, std::vector<std::string> {"backBlock"});

    // A second block: removing either keeps the action blocked.
    count.mount();
    count.publish();
    count.unmount();
    // The count went 1, 2, 1. publish() compares only blocked with not blocked, so it reports no
    // change.
    EXPECT_FALSE(count.publish());
    EXPECT_TRUE(count.published());

    // A block replaced within one frame: the state never flickers.
    count.unmount();
    count.mount();
    EXPECT_FALSE(count.publish());
    EXPECT_EQ(calls.size(), 1u);

    count.unmount();
    EXPECT_TRUE(count.publish());
    EXPECT_EQ(calls, (std::vector<std::string> {"backBlock", "unBackBlock"}));

    count.unmount(); // an unmatched removal never drives the count below 0
    EXPECT_EQ(count.count(), 0);
    // Had the count sunk to -1, this mount would bring it to 0 and publish() would stay silent.
    count.mount();
    EXPECT_TRUE(count.publish());
    EXPECT_EQ(calls.back(), "backBlock");
}

TEST(SubscriptionUsage, ShowsTheQuotaLine)
{
    // 1767225600 is midnight UTC on 2026-01-01; a zone west of Greenwich would show the day
    // before. tzset() makes the C library read the new value.
    qputenv("TZ", "UTC");
    tzset();
    constexpr std::int64_t GB = 1024LL * 1024 * 1024;
    struct Case {
        const char* name;
        std::int64_t upload, download, total, expire;
        std::optional<SubscriptionUsage> usage;
    };
    // Progress is upload plus download over total: 512 + 512 of 4096 is 0.25 and reads 1KB / 4KB.
    // It is not capped, so 3GB of 2GB gives 1.5. A total of 0 gives no line, and an expiry of 0
    // takes the label passed in.
    const std::vector<Case> cases = {
        {"no quota", 5, 7, 0, 0, std::nullopt},
        {"no expiry", GB / 2, GB, 100 * GB, 0,
            SubscriptionUsage {0.015, "1.5GB / 100GB · Long term effective"}},
        {"with expiry", 512, 512, 4096, 1767225600, SubscriptionUsage {0.25, "1KB / 4KB · 2026-01-01"}},
        {"over quota", 3 * GB, 0, 2 * GB, 0, SubscriptionUsage {1.5, "3GB / 2GB · Long term effective"}},
    };
    for (const Case& c : cases) {
        const auto usage = subscriptionUsage(c.upload, c.download, c.total, c.expire, "Long term effective");
        // Both sides agree from here on, so after the skip below both optionals can be
        // dereferenced.
        ASSERT_EQ(usage.has_value(), c.usage.has_value()) << c.name;
        if (!usage)
            continue;
        EXPECT_EQ(usage->line, c.usage->line) << c.name;
        EXPECT_NEAR(usage->progress, c.usage->progress, 1e-9) << c.name;
    }
    // An expiry beyond any calendar does not overflow.
    const auto far = subscriptionUsage(1, 1, 2, std::numeric_limits<std::int64_t>::max(), "-");
    ASSERT_TRUE(far);
    // The largest 64-bit expiry falls back to the label, just as 0 does.
    EXPECT_EQ(far->line, "2B / 2B · -");
}

TEST(BaselineColorScheme, BothBrightnessesCarryEveryRole)
{
    for (bool dark : {false, true}) {
        const ColorRoles& roles = baselineColorRoles(dark);
        // The loop indexes the name list by the same i, so unequal sizes must stop the test here.
        ASSERT_EQ(roles.size(), colorRoleNames().size());
        for (std::size_t i = 0; i < roles.size(); ++i) {
            EXPECT_EQ(roles[i].first, colorRoleNames()[i]);
            EXPECT_EQ(alphaOf(roles[i].second), 255) << roles[i].first;
        }
    }
    // Light text on dark surfaces and the other way round.
    auto luminance = [](Argb color) {
        // Weighted towards green as the eye is; the weights add up to 1, so white gives 255. Only
        // the order of two results matters here.
        return 0.2126 * ((color >> 16) & 0xFF) + 0.7152 * ((color >> 8) & 0xFF) + 0.0722 * (color & 0xFF);
    };
    auto role = [](bool dark, std::string_view name) {
        for (const auto& [n, c] : baselineColorRoles(dark))
            if (n == name)
                return c;
        return Argb {0};
    };
    EXPECT_GT(luminance(role(false, "surface")), luminance(role(false, "onSurface")));
    EXPECT_LT(luminance(role(true, "surface")), luminance(role(true, "onSurface")));
}

// A generated theme replaces every role the widgets read, the older names included: no colour of
// the baseline scheme shows through it. Pure black reaches the dark surface only.
TEST(GeneratedColorRoles, EveryRoleTheWidgetsReadComesFromTheScheme)
{
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const ColorScheme scheme = generateColorScheme(0xFF795548, dark, SchemeVariant::content);
        const ColorRoles roles = colorRolesOf(scheme);
        std::map<std::string_view, Argb> byName(roles.begin(), roles.end());
        // The map folds equal names into one entry, so a duplicate shows as a smaller size.
        ASSERT_EQ(byName.size(), roles.size()) << "a role named twice";
        for (std::string_view name : colorRoleNames())
            EXPECT_TRUE(byName.contains(name)) << name;
        // operator[] adds a zero colour for a missing name, so a role left out is compared as 0.
        for (ColorRole role : enumValues<ColorRole>())
            EXPECT_EQ(byName[enumName(role)], scheme.color(role)) << enumName(role);
        // The older names have no colour of their own: each repeats a current role.
        EXPECT_EQ(byName["background"], scheme.color(ColorRole::surface));
        EXPECT_EQ(byName["onBackground"], scheme.color(ColorRole::onSurface));
        EXPECT_EQ(byName["surfaceVariant"], scheme.color(ColorRole::surfaceContainerHighest));
        // A seed far from the baseline's gives another primary.
        EXPECT_NE(byName["primary"], baselineColorRoles(dark).front().second);
    }
    const ColorScheme dark = generateColorScheme(0xFF795548, true, SchemeVariant::tonalSpot);
    std::map<std::string_view, Argb> black;
    for (const auto& [name, color] : colorRolesOf(toPureBlack(dark, true)))
        black[name] = color;
    // background follows surface to opaque black, while primary keeps the colour it had before the
    // change.
    EXPECT_EQ(black["surface"], 0xFF000000u);
    EXPECT_EQ(black["background"], 0xFF000000u);
    EXPECT_EQ(black["primary"], dark.color(ColorRole::primary));
}

} // namespace
} // namespace quenzit
