// Reading a table that changes between asking for its size and reading it, as the caller check
// reads the TCP table with its owners.
#include "service/hub/changing_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quenzit::helper {
namespace {

// A table of one-byte rows that grows by `growth[i]` rows just before the i-th read answers, as
// other connections come and go on the machine; a read into too small a buffer says what the
// table needs at that moment.
struct GrowingTable {
    std::size_t rows = 0;
    std::vector<std::size_t> growth;
    int reads = 0;

    TableRead operator()(unsigned char* data, std::size_t& size)
    {
        if (static_cast<std::size_t>(reads) < growth.size())
            rows += growth[static_cast<std::size_t>(reads)];
        ++reads;
        if (size < rows) {
            size = rows;
            return TableRead::tooSmall;
        }
        std::memset(data, 'r', rows);
        size = rows;
        return TableRead::done;
    }
};

TEST(ChangingTableReading, ReadsATableThatKeepsGrowingOnceATryHasRoomForIt)
{
    struct Case {
        std::string name;
        std::size_t rows;
        std::vector<std::size_t> growth;
        int reads; // how many reads it takes
    };
    // The room each try leaves is half what the table last needed, and 4 rows.
    const Case cases[] = {
        {"small enough for the first try", 3, {}, 1},
        {"larger than the first try", 100, {}, 2},
        // Grown past what was asked for on each of five reads: a table that changes with every
        // connection of a busy machine. Asking for exactly what was needed failed on every read.
        {"growing on every read for a while", 10, {10, 20, 40, 80, 160}, 6},
    };
    for (const auto& c : cases) {
        GrowingTable table {c.rows, c.growth};
        const auto read = readChangingTable(table, 4);
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(table.reads, c.reads) << c.name;
        ASSERT_GE(read->size(), table.rows) << c.name;
        EXPECT_EQ(std::string(read->begin(), read->begin() + static_cast<std::ptrdiff_t>(table.rows)),
            std::string(table.rows, 'r'))
            << c.name;
    }
}

TEST(ChangingTableReading, GivesUpOnAFailedReadAndOnATableThatOutgrowsEveryTry)
{
    int failedReads = 0;
    const auto failed = readChangingTable(
        [&](unsigned char*, std::size_t&) {
            ++failedReads;
            return TableRead::failed;
        },
        4);
    EXPECT_FALSE(failed.has_value());
    EXPECT_EQ(failedReads, 1);

    // Each read finds the table twice as large as the try before left room for.
    int reads = 0;
    const auto outgrown = readChangingTable(
        [&](unsigned char*, std::size_t& size) {
            ++reads;
            size *= 2;
            return TableRead::tooSmall;
        },
        4, 10);
    EXPECT_FALSE(outgrown.has_value());
    EXPECT_EQ(reads, 10);
}

} // namespace
} // namespace quenzit::helper
