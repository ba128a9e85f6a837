// The wall time of each measured round, kept by name, for goals on medians: a loaded machine's
// outliers pull a mean, not a median. Header only: each benchmark program compiles it in.
#pragma once

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace quenzit::bench {

using RoundClock = std::chrono::steady_clock;

inline std::map<std::string, std::vector<double>>& roundsMs()
{
    static std::map<std::string, std::vector<double>> rounds;
    return rounds;
}

inline double msSince(RoundClock::time_point started)
{
    return std::chrono::duration<double, std::milli>(RoundClock::now() - started).count();
}

// 0 when no round of that name ran.
inline double medianMs(const std::string& name)
{
    std::vector<double> rounds = roundsMs()[name];
    if (rounds.empty())
        return 0;
    std::sort(rounds.begin(), rounds.end());
    const std::size_t middle = rounds.size() / 2;
    return rounds.size() % 2 ? rounds[middle] : (rounds[middle - 1] + rounds[middle]) / 2;
}

} // namespace quenzit::bench
