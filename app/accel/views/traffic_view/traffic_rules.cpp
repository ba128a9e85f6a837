/*
 * Pure functions that turn traffic records into sorted lists, texts and chart geometry, without
 * state of their own. sortedRecords() comes first, because chartOf() takes the tail of its input
 * as the latest days and does not sort. chartOf() then finds the largest total among the visible
 * bars, and the axis top, grid step and axis labels follow from it.
 */
#include "accel/views/traffic_view/traffic_rules.h"

#include "accel/views/common/account_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

namespace quenzit::traffic_rules {

namespace {

std::int64_t trafficRecordField(const Json& record, const char* key)
{
    return account_text::readMember(record, key);
}

// Upload plus download; two counts near the 64-bit limit stay at the limit.
std::int64_t trafficRecordTotal(const Json& record)
{
    // Negative counts become 0 first, so the subtraction in the overflow test cannot itself
    // overflow. For example, u = -5 and d = 100 give 100.
    const std::int64_t up = std::max<std::int64_t>(0, trafficRecordField(record, "u"));
    const std::int64_t down = std::max<std::int64_t>(0, trafficRecordField(record, "d"));
    return up > std::numeric_limits<std::int64_t>::max() - down ? std::numeric_limits<std::int64_t>::max()
                                                                : up + down;
}

} // namespace

std::int64_t totalBytes(const Json& record)
{
    return trafficRecordTotal(record);
}

std::string byteText(std::int64_t bytes)
{
    if (bytes < 1)
        return "0 B";
    static constexpr std::array<const char*, 5> units {"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // The bound on unit stops the division at TB, the last entry. 5242880 is divided twice, 5120
    // and then 5, and prints "5.00 MB".
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %s", value, units[unit]);
    return text;
}

std::string dayText(const Json& recordAt)
{
    return account_text::dateText(recordAt, "MM-dd");
}

Json sortedRecords(const Json& data)
{
    if (!data.is_array())
        return Json::array();
    // The input is const, so the sort works on a copy, whose records are then moved into the
    // result.
    std::vector<Json> records(data.begin(), data.end());
    std::stable_sort(records.begin(), records.end(), [](const Json& a, const Json& b) {
        return trafficRecordField(a, "record_at") < trafficRecordField(b, "record_at");
    });
    Json sorted = Json::array();
    for (Json& record : records)
        sorted.push_back(std::move(record));
    return sorted;
}

double axisTop(std::int64_t largestTotalBytes)
{
    const double gb = static_cast<double>(largestTotalBytes) / static_cast<double>(account_text::kBytesPerGb);
    // A fifth of headroom stays above the tallest bar: 10 GB gives a top of 12. The floor of 0.1
    // keeps the axis from having no height when there is no traffic.
    return gb >= 0.1 ? gb * 1.2 : 0.1;
}

int barWidth(std::size_t bars)
{
    return bars <= 10 ? 20 : 12;
}

bool hasLabel(std::size_t position, std::size_t bars)
{
    return bars < 8 || position % 2 == 0;
}

Chart chartOf(const Json& sorted)
{
    Chart chart;
    const std::size_t count = sorted.is_array() ? sorted.size() : 0;
    // The comparison guards the unsigned subtraction, which would wrap with fewer than 14 records.
    // With 20 records first is 6 and bars is 14.
    const std::size_t first = count > kChartBars ? count - kChartBars : 0;
    const std::size_t bars = count - first;
    std::int64_t largest = 0;
    for (std::size_t i = first; i < count; ++i) {
        const Json& record = sorted[i];
        const std::int64_t up = trafficRecordField(record, "u");
        const std::int64_t total = trafficRecordTotal(record);
        largest = std::max(largest, total);
        const auto gb = static_cast<double>(account_text::kBytesPerGb);
        ChartBar bar;
        bar.record = i;
        bar.uploadGb = static_cast<double>(up) / gb;
        bar.totalGb = static_cast<double>(total) / gb;
        // The label rule counts from the first visible bar, not from the start of the list. With
        // 20 records the dates go to records 6, 8 and so on up to 18.
        if (hasLabel(i - first, bars))
            bar.label
                = dayText(record.is_object() && record.contains("record_at") ? record["record_at"] : Json());
        chart.bars.push_back(std::move(bar));
    }
    chart.top = axisTop(largest);
    chart.gridStep = chart.top / 4;
    chart.barWidth = barWidth(bars);
    return chart;
}

std::vector<std::string> axisLabels(const Chart& chart)
{
    std::vector<std::string> labels;
    // Four steps need five labels, both ends included: a top of 12 gives 0.0G, 3.0G, 6.0G, 9.0G
    // and 12.0G.
    for (int step = 0; step <= 4; ++step) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1fG", chart.gridStep * step);
        labels.emplace_back(text);
    }
    return labels;
}

std::vector<std::string> tooltipLines(const Json& record)
{
    const std::int64_t up = trafficRecordField(record, "u");
    const std::int64_t down = trafficRecordField(record, "d");
    return {dayText(record.is_object() && record.contains("record_at") ? record["record_at"] : Json()),
        "上行: " + byteText(up), "下行: " + byteText(down), "合计: " + byteText(trafficRecordTotal(record))};
}

} // namespace quenzit::traffic_rules
