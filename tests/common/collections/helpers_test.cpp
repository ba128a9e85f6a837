/*
 * Pins down the small helpers for text, numbers, colours, dates, files, collections, networks and
 * text scale. Most tests run a table of inputs with exact results, chosen at the borders where a
 * result changes. Time comes from a fake clock and files live in a temporary directory, so results
 * do not depend on the machine's date or disk.
 */
#include "common/collections/collection_utils.h"
#include "common/files/file_utils.h"
#include "common/http/network_utils.h"
#include "common/text/color_utils.h"
#include "common/text/number_utils.h"
#include "common/text/text_utils.h"
#include "common/time/date_time_utils.h"
#include "common/time/fake_clock.h"
#include "common/view/common_theme.h"
#include "common/view/measure.h"
#include "common/view/text_scale.h"
#include "models/config/text_scale.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

using namespace std::chrono_literals;
using namespace quenzit;

TEST(TextHelpers, TakeFirstValidMd5UrlSvgAndBase64)
{
    // Blank text counts as missing, the winner is trimmed, and with no usable candidate the result
    // is an empty string.
    EXPECT_EQ(takeFirstValid("  ", {std::nullopt, "   ", " b "}), "b");
    EXPECT_EQ(takeFirstValid(" a ", {"b"}), "a");
    EXPECT_EQ(takeFirstValid(std::nullopt, {std::nullopt}), "");
    EXPECT_EQ(toMd5(""), "d41d8cd98f00b204e9800998ecf8427e");
    // The digest is taken over the UTF-8 bytes.
    EXPECT_EQ(toMd5("中"), "aed1dfbc31703955e64806b799b67645");

    for (const auto* url : {"http://a.example/x", "HTTPS://a.example", "ftp://files.example/a"})
        EXPECT_TRUE(isUrl(url)) << url;
    for (const auto* url : {"file:///tmp/a", "https://", "mailto:a@b.c", "not a url", "http:///path"})
        EXPECT_FALSE(isUrl(url)) << url;
    EXPECT_TRUE(isSvg("icon.svg"));
    EXPECT_FALSE(isSvg("icon.SVG"));

    // The data runs from the "base64," marker to the end of the line. A missing marker, empty data
    // and undecodable data all give nothing rather than an empty array.
    EXPECT_EQ(getBase64("data:image/png;base64,aGVsbG8=\nnext line"), QByteArray("hello"));
    EXPECT_EQ(getBase64("data:image/png;base64,"), std::nullopt);
    EXPECT_EQ(getBase64("no marker"), std::nullopt);
    EXPECT_EQ(getBase64("base64,@@@"), std::nullopt);
}

TEST(NumberHelpers, TrafficAndFixed)
{
    // The unit changes at exactly 1024, and TB is the largest, so 2048 TB is not turned into a
    // higher unit. 3.25 GB shows the rounding to one decimal: 3.3.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0B"},
        {1023, "1023B"},
        {1024, "1KB"},
        {1536, "1.5KB"},
        {1048576, "1MB"},
        {1024.0 * 1024 * 1024 * 1024 * 2048, "2048TB"},
        {1024.0 * 1024 * 1024 * 3.25, "3.3GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(traffic(bytes).show(), text) << bytes;
    EXPECT_EQ(traffic(1536), (TrafficShow {"1.5", "KB"}));
    EXPECT_EQ(fixed(2.0), "2");
    EXPECT_EQ(fixed(1.5), "1.5");
    // 2.04 rounds to 2.0, and the zero decimal is then dropped.
    EXPECT_EQ(fixed(2.04), "2");
    EXPECT_EQ(fixed(0), "0");
    EXPECT_EQ(fixed(10), "10");
    EXPECT_EQ(fixed(0.25), "0.3"); // an exact tie rounds away from zero
    EXPECT_EQ(fixed(-0.25), "-0.3");
    EXPECT_EQ(fixed(0.15), "0.1"); // 0.15 is stored slightly below: no tie
    // A negative value that rounds to zero loses its minus sign.
    EXPECT_EQ(fixed(-0.04), "0");
}

TEST(ColorHelpers, OpacityDarkenAndBlend)
{
    // The alpha is replaced, not multiplied: a fully transparent input still comes out at 0xCC, 80
    // percent of 255.
    EXPECT_EQ(opacity10(0xFF336699u), 0x0F336699u);
    EXPECT_EQ(opacity80(0x00336699u), 0xCC336699u);
    EXPECT_EQ(darken(0xFFFFFFFFu), 0xFFF2F2F2u); // white: lightness 1 to 0.95
    EXPECT_EQ(darken(0x80000000u), 0x80000000u); // black stays black, alpha kept
    EXPECT_EQ(darken(0xFFFF0000u), 0xFFE60000u); // red: lightness 0.5 to 0.45
    // The last argument picks the direction: false mixes towards black, true towards white.
    // Channels are cut, not rounded: 0xCC is 204, 204 * 0.7 = 142.8, which gives 142 or 0x8E. In
    // the dark case 0x66 is 102, 102 + 153 * 0.3 = 147.9, which gives 147 or 0x93.
    EXPECT_EQ(blendDarken(0xFF6699CCu, 0.3, false), 0xFF476B8Eu);
    EXPECT_EQ(blendDarken(0xFF6699CCu, 0.3, true), 0xFF93B7DBu);
}

TEST(DateHelpers, ShowAndTimeAgo)
{
    FakeClock clock; // 2025-01-01T00:00:00Z, local time zone UTC in these tests
    const auto now = localDateTime(clock);
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds.
    EXPECT_EQ(show(now.addSecs(3723)), "2025-01-01");
    EXPECT_EQ(showFull(now.addSecs(3723)), "2025-01-01 01:02:03");
    EXPECT_TRUE(isBeforeNow(now.addMSecs(-1), clock));
    // The comparison is strict: the present moment is not before itself.
    EXPECT_FALSE(isBeforeNow(now, clock));

    // Units are whole divisions that drop the rest, with months of 30 days and years of 365. So
    // 364 days are 364 / 30 = 12 months, and one day more makes 1 year.
    const std::vector<std::pair<qint64, TimeAgo>> cases = {
        {30, {"justNow", 0}},
        {59 * 60, {"minutesAgo", 59}},
        {2 * 3600, {"hoursAgo", 2}},
        {3 * 86400, {"daysAgo", 3}},
        {30 * 86400, {"monthsAgo", 1}},
        {364 * 86400, {"monthsAgo", 12}},
        {365 * 86400, {"yearsAgo", 1}},
    };
    for (const auto& [secondsAgo, expected] : cases)
        EXPECT_EQ(getLastUpdateTimeDesc(now.addSecs(-secondsAgo), clock), expected) << secondsAgo;
}

TEST(FileHelpers, WriteCopyAndDeleteCreateWhatIsMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path root = dir.path().toStdString();
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // Missing parent directories are created on the first write; the second replaces the content
    // instead of appending.
    safeWriteAsString(root / "a/b/config.yaml", "mode: rule");
    safeWriteAsString(root / "a/b/config.yaml", "x");
    EXPECT_EQ(read(root / "a/b/config.yaml"), "x");
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    safeWriteAsBytes(root / "bytes.bin", QByteArray("\0\1", 2));
    EXPECT_EQ(read(root / "bytes.bin"), std::string("\0\1", 2));

    safeCopy(root / "a/b/config.yaml", root / "c/d/copy.yaml");
    EXPECT_EQ(read(root / "c/d/copy.yaml"), "x");
    // A missing source is created as an empty file, along with its directory, and no target is
    // written.
    safeCopy(root / "missing/source.yaml", root / "target.yaml");
    EXPECT_TRUE(std::filesystem::exists(root / "missing/source.yaml"));
    EXPECT_EQ(std::filesystem::file_size(root / "missing/source.yaml"), 0u);
    EXPECT_FALSE(std::filesystem::exists(root / "target.yaml"));

    // Deleting a path that does not exist is no error, but a directory with content needs the
    // recursive flag.
    EXPECT_NO_THROW(safeDelete(root / "nothing-here"));
    EXPECT_THROW(safeDelete(root / "a"), std::filesystem::filesystem_error); // not empty
    safeDelete(root / "a", true);
    EXPECT_FALSE(std::filesystem::exists(root / "a"));
    // Fails because the parent of the new path is a regular file, so no directory can be made
    // there.
    EXPECT_THROW(safeWriteAsString(root / "bytes.bin/inside", "x"), std::filesystem::filesystem_error);
}

TEST(CollectionHelpers, ListOperations)
{
    std::vector<int> list = {1, 2, 3};
    // A length of 0 leaves the list whole; otherwise the items at the front are dropped.
    truncate(list, 0);
    EXPECT_EQ(list, (std::vector<int> {1, 2, 3}));
    truncate(list, 2);
    EXPECT_EQ(list, (std::vector<int> {2, 3}));

    const std::vector<int> items = {1, 2, 3, 2};
    // Only the first match is replaced, so the second 2 stays. Without a match the new item goes
    // to the front.
    EXPECT_EQ(copyAndPut(items, 9, [](int v) { return v == 2; }), (std::vector<int> {1, 9, 3, 2}));
    EXPECT_EQ(copyAndPut(items, 9, [](int v) { return v == 7; }), (std::vector<int> {9, 1, 2, 3, 2}));

    // The default batch size is 100, so 250 items give 100, 100 and 50.
    std::vector<int> many(250);
    const auto batches = batch(many);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[2].size(), 50u);
    EXPECT_TRUE(batch(std::vector<int> {}).empty());
    EXPECT_EQ(chunks(items, 3), (std::vector<std::vector<int>> {{1, 2, 3}, {2}}));

    EXPECT_EQ(safeLast(std::vector<int> {}, -1), -1);
    EXPECT_EQ(safeLast(items, -1), 2);
    EXPECT_EQ(separated(std::vector<int> {1, 2, 3}, 0), (std::vector<int> {1, 0, 2, 0, 3}));
    EXPECT_TRUE(separated(std::vector<int> {}, 0).empty());
    // The generator receives the index in the final list: the one existing item stays, and indexes
    // 1 and 2 give 10 and 20. A list that is too long is cut instead.
    EXPECT_EQ(fill(std::vector<int> {1}, 3, [](std::size_t i) { return static_cast<int>(i) * 10; }),
        (std::vector<int> {1, 10, 20}));
    EXPECT_EQ(fill(items, 2, [](std::size_t) { return 0; }), (std::vector<int> {1, 2}));
}

TEST(CollectionHelpers, FindIntervalCacheAndToggle)
{
    // The result is the last index whose offset is not above x, and -1 before the first offset or
    // for an empty list. An exact hit belongs to the interval it starts: 10 gives 1, while 9.9
    // still gives 0.
    const std::vector<double> offsets = {0, 10, 20};
    const std::vector<std::pair<double, int>> cases
        = {{-1, -1}, {0, 0}, {9.9, 0}, {10, 1}, {15, 1}, {20, 2}, {25, 2}};
    for (const auto& [x, index] : cases)
        EXPECT_EQ(findInterval(offsets, x), index) << x;
    EXPECT_EQ(findInterval({}, 3), -1);

    std::map<std::string, int> cache;
    int made = 0;
    EXPECT_EQ(updateCacheValue(cache, "a", [&] { return ++made; }), 1);
    // The second call finds the key and must not run the factory again, which the counter shows.
    EXPECT_EQ(updateCacheValue(cache, "a", [&] { return ++made; }), 1);
    EXPECT_EQ(made, 1);

    std::set<int> set = {1};
    // A present item is removed and an absent one is added.
    addOrRemove(set, 1);
    addOrRemove(set, 2);
    EXPECT_EQ(set, (std::set<int> {2}));
}

TEST(NetworkHelpers, WifiNamesAndIpv4)
{
    // Only the name decides. The names en0 and eth0 count as Wi-Fi, while en1, eth1 and even a
    // bare "wifi" do not.
    for (const auto* name : {"WLAN", "wlan0", "Wi-Fi 2", "en0", "eth0"})
        EXPECT_TRUE(isWifi(name)) << name;
    for (const auto* name : {"Ethernet", "eth1", "en1", "wifi"})
        EXPECT_FALSE(isWifi(name)) << name;
    // One IPv4 address among the others is enough.
    EXPECT_TRUE(includesIPv4({QHostAddress("fd00::1"), QHostAddress("10.0.0.1")}));
    EXPECT_FALSE(includesIPv4({QHostAddress("fd00::1")}));
}

TEST(TextScale, ScaledLengthsAndLayout)
{
    struct Case {
        double scale, ap10, mAp10;
    };
    // The numbers follow half of the scale's distance from 1, after a clamp to 0.8 to 1.4: scale
    // 1.4 gives 10 * 1.2 = 12, and 0.8 gives 10 * 0.9 = 9. Scale 2.0 is clamped to 1.4 first. mAp
    // never grows past the unscaled length, but does shrink.
    for (const auto& c : {Case {1.4, 12, 10}, Case {0.8, 9, 9}, Case {1.0, 10, 10}, Case {2.0, 12, 10}}) {
        EXPECT_DOUBLE_EQ(ap(10, c.scale), c.ap10) << c.scale;
        EXPECT_DOUBLE_EQ(mAp(10, c.scale), c.mAp10) << c.scale;
    }
    EXPECT_DOUBLE_EQ(getWidgetHeight(1, 1.0), 80);
    // Two units are 2 * 80 plus a gap of 14. Zero units give 0, not a negative gap.
    EXPECT_DOUBLE_EQ(getWidgetHeight(2, 1.0), 174);
    EXPECT_DOUBLE_EQ(getWidgetHeight(0, 1.0), 0);
    // Scale 0.8 shrinks lengths by 0.9, so 16, 24 and 8 become 14.4, 21.6 and 7.2.
    EXPECT_EQ(listHeaderPadding(0.8), (EdgeInsets {14.4, 21.6, 7.2, 7.2}));
}

TEST(TextScale, PlatformDefaultAndTheUsersOwn)
{
    EXPECT_DOUBLE_EQ(textScaleFactorFromPercent(150), 1.5);
    EXPECT_DOUBLE_EQ(textScaleFactorFromPercent(225), 2.25);
    // A missing, zero or negative percentage falls back to the neutral factor.
    for (const auto percent :
        {std::optional<long long>(), std::optional<long long>(0), std::optional<long long>(-5)})
        EXPECT_DOUBLE_EQ(textScaleFactorFromPercent(percent), 1.0);
    // Read once, then fixed for the run.
    EXPECT_DOUBLE_EQ(defaultTextScaleFactor(), platformTextScaleFactor());

    // The user's scale while it is on, else the platform's; both clamped to 0.8 to 1.4.
    EXPECT_DOUBLE_EQ(effectiveTextScaleFactor(TextScale {true, 1.25}, 2.25), 1.25);
    EXPECT_DOUBLE_EQ(effectiveTextScaleFactor(TextScale {false, 1.25}, 1.1), 1.1);
    EXPECT_DOUBLE_EQ(effectiveTextScaleFactor(TextScale {false, 1.25}, 2.25), 1.4);
    EXPECT_DOUBLE_EQ(effectiveTextScaleFactor(TextScale {true, 0.5}), 0.8);
}

TEST(ThemeBuild, HeightsAndColoursAreComputedOncePerBuild)
{
    int measured = 0;
    // The counter shows how often text is really measured. Each role is measured on first use and
    // then remembered: three reads of two roles cost two measurements.
    auto measureX = [&](TextStyleRole role, double scale) {
        ++measured;
        return (role == TextStyleRole::titleMedium ? 22.0 : 16.0) * scale;
    };
    auto measure = Measure::of(measureX, 1.2);
    EXPECT_DOUBLE_EQ(measure.titleMediumHeight(), 26.4);
    EXPECT_DOUBLE_EQ(measure.titleMediumHeight(), 26.4);
    EXPECT_DOUBLE_EQ(measure.bodySmallHeight(), 19.2);
    EXPECT_EQ(measured, 2);
    // A new build starts with nothing remembered, so a changed scale cannot return old heights.
    auto rebuilt = Measure::of(measureX, 1.0);
    EXPECT_DOUBLE_EQ(rebuilt.titleMediumHeight(), 22.0);
    EXPECT_EQ(measured, 3);

    auto light = CommonTheme::of({.primary = 0xFF6699CCu,
                                     .primaryContainer = std::nullopt,
                                     .secondary = 0xFF000000u,
                                     .secondaryContainer = 0xFF6699CCu,
                                     .dark = false},
        1.4);
    // No primary container was given, so the primary colour stands in; the result is 0xFF6699CC
    // mixed 0.3 towards black.
    EXPECT_EQ(light.darken3PrimaryContainer(), 0xFF476B8Eu);
    EXPECT_EQ(light.darken2SecondaryContainer(), blendDarken(0xFF6699CCu, 0.2, false));
    EXPECT_DOUBLE_EQ(light.ap(10), 12);
}
