/*
 * Tests the 64-bit id generator against a fake clock that moves only when told to. The helpers
 * take an id apart into time, worker and sequence, and the tests check this layout, the wait once
 * a millisecond is used up and the refusal while the clock is behind. Ids have to rise strictly
 * across all of these cases.
 */
#include "common/ids/snowflake.h"
#include "common/time/fake_clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quenzit::FakeClock;
using quenzit::Snowflake;

namespace {

// The time sits above 22 lower bits, 10 for the worker and 12 for the sequence, and counts from
// kEpochMs.
std::int64_t millisOf(std::int64_t id)
{
    return (id >> 22) + Snowflake::kEpochMs;
}
std::int64_t workerOf(std::int64_t id)
{
    return (id >> 12) & 0x3FF;
}
std::int64_t sequenceOf(std::int64_t id)
{
    return id & 0xFFF;
}

} // namespace

TEST(Snowflake, LaysOutTimeWorkerAndSequence)
{
    FakeClock clock(Snowflake::kEpochMs);
    Snowflake snowflake(clock);
    EXPECT_EQ(snowflake.id(), 4096); // at the epoch: only the worker bit
    EXPECT_EQ(snowflake.id(), 4097); // same millisecond: next sequence

    clock.advance(1234567ms);
    const auto id = snowflake.id();
    EXPECT_EQ(millisOf(id), Snowflake::kEpochMs + 1234567);
    EXPECT_EQ(workerOf(id), 1);
    EXPECT_EQ(sequenceOf(id), 0); // first id of a millisecond

    // A given id comes back unchanged; without one a new id is generated.
    EXPECT_EQ(snowflake.buildId(42), 42);
    EXPECT_GT(snowflake.buildId(std::nullopt), id);
}

TEST(Snowflake, IdsRiseStrictlyAndThe4097thInAMillisecondWaitsForTheNext)
{
    FakeClock clock;
    Snowflake snowflake(clock);
    const auto startMs = clock.epochMilliseconds();
    std::int64_t previous = 0;
    for (int i = 0; i < 4096; ++i) {
        const auto id = snowflake.id();
        ASSERT_GT(id, previous);
        // The clock stands still, so all 4096 sequence numbers, 0 to 4095, must fit into this one
        // millisecond.
        ASSERT_EQ(millisOf(id), startMs);
        previous = id;
    }
    EXPECT_EQ(sequenceOf(previous), 4095);

    // The clock now runs on by 0.25 ms per read: the generator must poll it past the millisecond.
    clock.setStepPerRead(250us);
    const auto readsBefore = clock.reads();
    const auto next = snowflake.id();
    EXPECT_GT(next, previous);
    EXPECT_EQ(millisOf(next), startMs + 1);
    EXPECT_EQ(sequenceOf(next), 0);
    // At 0.25 ms per read it takes four reads to gain the full millisecond.
    EXPECT_GE(clock.reads() - readsBefore, 4);
}

TEST(Snowflake, RefusesWhileTheClockIsBehindAndChangesNothing)
{
    FakeClock clock;
    Snowflake snowflake(clock);
    const auto first = snowflake.id();
    // Five milliseconds behind the last id, which is the figure the error message must name.
    clock.setWallEpochMs(clock.epochMilliseconds() - 5);
    try {
        snowflake.id();
        ADD_FAILURE() << "no error";
    } catch (const quenzit::ClockMovedBackwardsError& error) {
        EXPECT_STREQ(error.what(), "Clock moved backwards. Refusing to generate id for 5 milliseconds");
    }
    clock.advance(5ms);
    EXPECT_EQ(snowflake.id(), first + 1); // sequence continues: the failure left no trace
}
