// The wall time of each measured round, kept by name, for goals on medians. Header only: each
// benchmark program compiles it in.
#pragma once

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace quenzit::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point started)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

inline std::map<std::string, std::vector<double>>& roundsMs()
{
    static std::map<std::string, std::vector<double>> rounds;
    return rounds;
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
