// The goals a benchmark checks, one line each for the bench runner (bench/run_benches.py), which
// gathers them from every program into one table:
//   GOAL <name> <figure> <limit> <met|not met>
// The name carries the unit ("_ms", "_us", "_mb", "_x" for a ratio, "_count"); the limit is the
// figure's bound with its comparison ("<=16", ">=10", "==1").
// Header only: each benchmark program compiles it in.
#pragma once

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace quenzit::bench {

struct Goal {
    std::string name;
    double figure = 0;
    std::string comparison; // "<=", ">=" or "=="
    double limit = 0;
    // A figure that could not be taken (the measured thing never happened) misses its goal.
    bool measured = true;

    bool met() const
    {
        if (!measured || std::isnan(figure))
            return false;
        if (comparison == "<=")
            return figure <= limit;
        if (comparison == ">=")
            return figure >= limit;
        return figure == limit;
    }
};

inline Goal goalAtMost(std::string name, double figure, double limit)
{
    return {std::move(name), figure, "<=", limit};
}

inline Goal goalAtLeast(std::string name, double figure, double limit)
{
    return {std::move(name), figure, ">=", limit};
}

inline Goal goalExactly(std::string name, double figure, double limit)
{
    return {std::move(name), figure, "==", limit};
}

// Prints the goal's line at once; true when it is met.
inline bool printGoal(const Goal& goal)
{
    char figure[32] = "none";
    if (goal.measured && !std::isnan(goal.figure))
        std::snprintf(figure, sizeof figure, "%.5g", goal.figure);
    std::printf("GOAL %s %s %s%g %s\n", goal.name.c_str(), figure, goal.comparison.c_str(), goal.limit,
        goal.met() ? "met" : "not met");
    std::fflush(stdout);
    return goal.met();
}

// Google Benchmark runs a benchmark function more than once (a short probe, then the measured
// run): the goals it reports are kept here, the last report of each name counting, and printed
// once after every benchmark has run.
inline std::map<std::string, Goal>& keptGoals()
{
    static std::map<std::string, Goal> goals;
    return goals;
}

inline void keepGoal(Goal goal)
{
    std::string name = goal.name;
    keptGoals()[std::move(name)] = std::move(goal);
}

inline void printKeptGoals()
{
    for (const auto& [name, goal] : keptGoals())
        printGoal(goal);
}

} // namespace quenzit::bench
