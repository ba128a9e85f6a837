#pragma once

#include "common/json/json_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// What the traffic history shows of the service's records: the byte texts, the day of a record,
// and the bar chart's geometry as values a test can read without drawing anything.
namespace traffic_rules {

inline constexpr std::size_t kChartBars = 14;

// "0 B" below 1; otherwise two decimals and the largest unit up to TB that keeps the value at
// least 1 (1536 gives "1.50 KB", 1073741824 "1.00 GB"; 1024 TB and more stay in TB).
std::string byteText(std::int64_t bytes);
// "u" plus "d" of a record (missing or null as 0).
std::int64_t totalBytes(const Json& record);
// The record's day as "MM-dd" in local time; "-" for 0, null or no number.
std::string dayText(const Json& recordAt);

// The records as the page keeps them: the list sorted by "record_at" ascending (null as 0, ties
// in received order); anything but a list is no records.
Json sortedRecords(const Json& data);

struct ChartBar {
    std::size_t record = 0; // index in the sorted list
    double uploadGb = 0;
    double totalGb = 0;
    std::optional<std::string> label; // the date under the bar, when it gets one
};

struct Chart {
    std::vector<ChartBar> bars;
    double top = 0.1; // the value axis' top, in GB
    double gridStep = 0.025;
    int barWidth = 20;
};

// The value axis' top for the largest upload plus download among the bars.
double axisTop(std::int64_t largestTotalBytes);
int barWidth(std::size_t bars);
// With 8 or more bars only the even positions carry a date.
bool hasLabel(std::size_t position, std::size_t bars);
// The last 14 records, oldest at the left.
Chart chartOf(const Json& sorted);
// The value axis' labels from 0 to the top at the grid's steps: one decimal and "G".
std::vector<std::string> axisLabels(const Chart& chart);

// The four tooltip lines of one record: date, "上行: ", "下行: ", "合计: ".
std::vector<std::string> tooltipLines(const Json& record);

} // namespace traffic_rules
} // namespace quenzit
