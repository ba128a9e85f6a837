/*
 * Checks the traffic log page on two levels: the traffic_rules functions that sort records, lay
 * out the chart and format byte counts, and the controller that loads the log and offers it as
 * bars and detail rows. Records are placed in the fake account service, a page is started, and its
 * values are read once loading has ended. The chart cases run through both levels, so the rules
 * and the page must agree on the number of bars. The last test covers loads that fail.
 */
#include "accel/views/traffic_view/traffic_controller.h"
#include "accel/views/traffic_view/traffic_rules.h"

#include "screen_fixture.h"

#include <QVariantMap>

#include <memory>

namespace quenzit::test {
namespace {

constexpr std::int64_t kTrafficDay0 = 1735689600; // 2025-01-01 UTC
constexpr std::int64_t kGb = 1073741824;

// `count` daily records, each with the given upload and download, in reverse order so the page
// has to sort them.
Json dailyRecords(int count, std::int64_t up = 0, std::int64_t down = 0)
{
    // Starting from an explicit array matters for a count of 0, where a default Json would be null
    // instead of an empty list.
    Json records = Json::array();
    for (int i = count - 1; i >= 0; --i)
        records.push_back({{"record_at", kTrafficDay0 + i * 86400}, {"u", up}, {"d", down}});
    return records;
}

class TrafficTest : public ScreenFixture {
protected:
    // The log has to be in the fake before start(), which fetches it. The wait uses EXPECT_TRUE
    // because gtest's ASSERT macros return without a value and so do not compile in a function
    // that returns the page.
    std::unique_ptr<TrafficController> loaded(const Json& data)
    {
        fake_.data().trafficLog = data;
        auto page = std::make_unique<TrafficController>(services());
        page->start();
        EXPECT_TRUE(until([&] { return !page->loading(); }));
        return page;
    }
};

TEST_F(TrafficTest, ChartGeometryAndPageFollowTheRecords)
{
    Json tenGb = dailyRecords(3, 1, 0);
    // The records run newest first, so in a list of three index 1 is the middle day, 01-02,
    // whichever way it is read. Its 4 GB up and 6 GB down make the largest daily total 10 GB.
    tenGb[1]["u"] = 4 * kGb;
    tenGb[1]["d"] = 6 * kGb;
    Json withoutDay = dailyRecords(2, 10, 10);
    withoutDay.push_back({{"u", 5}, {"d", 5}});

    struct Case {
        const char* name;
        Json data;
        // The chart holds at most the newest 14 records while the details keep all of them: 15
        // records give bars from 01-02 on, but 15 rows.
        std::size_t bars;
        std::size_t details;
        // Bars are 20 wide up to ten of them and 12 from eleven on.
        int barWidth;
        // The top of the axis is the largest daily total in GB plus a fifth, 10 * 1.2 = 12, but at
        // least 0.1, which is what totals of a few bytes or zero get. The grid step is a quarter
        // of the top, 12 / 4 = 3.
        double top;
        double gridStep;
        // Up to seven bars each have a date; from eight on every second one stays blank, starting
        // with a date. A record without a time shows "-" and sorts before the dated ones.
        std::vector<std::string> labels; // the dates under the bars, "" where none
        std::string newestDate; // the first detail row
    } cases[] = {
        {"15 records", dailyRecords(15, 1, 1), 14, 15, 12, 0.1, 0.025,
            {"01-02", "", "01-04", "", "01-06", "", "01-08", "", "01-10", "", "01-12", "", "01-14", ""},
            "01-15"},
        {"10 records", dailyRecords(10), 10, 10, 20, 0.1, 0.025,
            {"01-01", "", "01-03", "", "01-05", "", "01-07", "", "01-09", ""}, "01-10"},
        {"11 records", dailyRecords(11), 11, 11, 12, 0.1, 0.025,
            {"01-01", "", "01-03", "", "01-05", "", "01-07", "", "01-09", "", "01-11"}, "01-11"},
        {"8 records", dailyRecords(8), 8, 8, 20, 0.1, 0.025,
            {"01-01", "", "01-03", "", "01-05", "", "01-07", ""}, "01-08"},
        {"7 records", dailyRecords(7), 7, 7, 20, 0.1, 0.025,
            {"01-01", "01-02", "01-03", "01-04", "01-05", "01-06", "01-07"}, "01-07"},
        {"largest 10 GB", tenGb, 3, 3, 20, 12.0, 3.0, {"01-01", "01-02", "01-03"}, "01-03"},
        {"no record_at", withoutDay, 3, 3, 20, 0.1, 0.025, {"-", "01-01", "01-02"}, "01-02"},
        {"object data", Json {{"u", 1}}, 0, 0, 20, 0.1, 0.025, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const traffic_rules::Chart chart = traffic_rules::chartOf(traffic_rules::sortedRecords(c.data));
        ASSERT_EQ(chart.bars.size(), c.bars);
        EXPECT_EQ(chart.barWidth, c.barWidth);
        EXPECT_NEAR(chart.top, c.top, 1e-9);
        EXPECT_NEAR(chart.gridStep, c.gridStep, 1e-9);
        std::vector<std::string> labels;
        for (const auto& bar : chart.bars)
            labels.push_back(bar.label.value_or(""));
        EXPECT_EQ(labels, c.labels);

        auto page = loaded(c.data);
        EXPECT_EQ(page->empty(), c.details == 0);
        EXPECT_EQ(page->bars().size(), static_cast<qsizetype>(c.bars));
        const QVariantList details = page->details();
        // This must stop the test on a mismatch, since the row read below relies on the size. The
        // bars run oldest to newest, the details the other way round.
        ASSERT_EQ(details.size(), static_cast<qsizetype>(c.details));
        if (!details.isEmpty()) {
            EXPECT_EQ(details.front().toMap().value("date").toString().toStdString(), c.newestDate);
        }
    }
}

TEST_F(TrafficTest, ByteTextsAndTheDetailRowOfOneGigabyteUpload)
{
    // Negative counts read as zero, and 1023 stays in bytes because a unit changes at 1024. TB is
    // the largest unit, so 1024 * 1024 GB gives "1024.00 TB" and no further step.
    const std::pair<std::int64_t, const char*> texts[] = {{0, "0 B"}, {-5, "0 B"}, {500, "500.00 B"},
        {1023, "1023.00 B"}, {1536, "1.50 KB"}, {kGb, "1.00 GB"}, {1024 * 1024 * kGb, "1024.00 TB"}};
    for (const auto& [bytes, text] : texts)
        EXPECT_EQ(traffic_rules::byteText(bytes), text) << bytes;

    // A null download counts as 0 in the row, the total and the tooltip, and does not make the
    // record drop out.
    auto page = loaded(Json::array({{{"record_at", kTrafficDay0}, {"u", kGb}, {"d", nullptr}}}));
    const QVariantMap row = page->details().front().toMap();
    EXPECT_EQ(row.value("upload").toString().toStdString(), "1.00 GB");
    EXPECT_EQ(row.value("download").toString().toStdString(), "0 B");
    EXPECT_EQ(row.value("total").toString().toStdString(), "1.00 GB");
    const QStringList tooltip = page->bars().front().toMap().value("tooltip").toStringList();
    EXPECT_EQ(tooltip, (QStringList {"01-01", "上行: 1.00 GB", "下行: 0 B", "合计: 1.00 GB"}));
}

TEST_F(TrafficTest, AFailedReloadKeepsTheListAndAnExceptionOnlyReachesTheConsole)
{
    auto page = loaded(dailyRecords(3, 1, 1));
    // The failure is scripted after the first load succeeded, so the three rows checked below can
    // only come from that load.
    scriptJson("/user/stat/getTrafficLog", 500, {{"message", "busy"}});
    page->reload();
    ASSERT_TRUE(until([&] { return !page->loading(); }));
    EXPECT_EQ(page->details().size(), 3);

    AccountScreenServices none = services();
    // `none` is a copy, so taking the API away affects the orphan page and not the fixture's
    // services. The missing API must still end the loading state, leave the list empty and write
    // its line to the console.
    none.userApi = nullptr;
    TrafficController orphan(none);
    orphan.start();
    ASSERT_TRUE(until([&] { return !orphan.loading(); }));
    EXPECT_TRUE(orphan.empty());
    EXPECT_TRUE(consoleHas("加载流量日志失败: Exception: API 基础地址未配置"));
}

} // namespace
} // namespace quenzit::test
