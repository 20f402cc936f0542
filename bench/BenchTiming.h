#pragma once
// Timing helpers the benchmarks share: the milliseconds a piece of work takes, and the median or
// the fastest of several runs.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace bench {

inline double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The fastest of several runs: what the machine's other work adds to a run is left out, which
// makes two sizes comparable.
inline double fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// Times first and second in turns, runs times each, so both meet the machine in the same state;
// answers the fastest of each, in milliseconds.
inline std::pair<double, double> fastestInTurns(int runs, const std::function<void()>& first,
                                                const std::function<void()>& second)
{
    std::vector<double> a;
    std::vector<double> b;
    for (int run = 0; run < runs; ++run) {
        a.push_back(millisecondsOf(first));
        b.push_back(millisecondsOf(second));
    }
    return {fastest(a), fastest(b)};
}

// The milliseconds one pass of a short piece of work takes: passes are repeated until one timing
// lasts at least minMs, so that the clock and the machine's other work weigh little, and the
// fastest of runs such timings, divided by the passes, is answered.
inline double stablePassMs(const std::function<void()>& pass, int runs, double minMs = 25.0)
{
    int passes = 1;
    while (passes < (1 << 20)) {
        const double ms = millisecondsOf([&] {
            for (int i = 0; i < passes; ++i)
                pass();
        });
        if (ms >= minMs)
            break;
        passes *= 2;
    }
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        times.push_back(millisecondsOf([&] {
                            for (int i = 0; i < passes; ++i)
                                pass();
                        })
                        / passes);
    }
    return fastest(times);
}

// Prints one figure beside the most it may be, and "met" or "MISSED"; answers whether it was met.
inline bool reportTarget(const char* what, double value, double limit, const char* unit)
{
    const bool met = value <= limit;
    std::printf("  %-58s %8.2f%s (at most %g%s) -> %s\n", what, value, unit, limit, unit, met ? "met" : "MISSED");
    return met;
}

// Prints whether something that must hold did, in reportTarget's layout; answers that.
inline bool reportCheck(const char* what, bool held)
{
    std::printf("  %-58s %s -> %s\n", what, held ? "yes" : "no", held ? "met" : "MISSED");
    return held;
}

// Prints the times of one piece of work at two sizes, step times apart, and whether the larger took
// at most maxGrowth times as long; answers that.
inline bool reportGrowth(const char* what, long long smallKB, int step, double small, double large, double maxGrowth)
{
    std::printf("%s\n", what);
    std::printf("  %5lld KB  %9.3f ms\n", smallKB, small);
    std::printf("  %5lld KB  %9.3f ms\n", smallKB * step, large);
    char growth[48];
    std::snprintf(growth, sizeof growth, "growth for %dx the size", step);
    return reportTarget(growth, large / small, maxGrowth, "x");
}

// Times work on its small and its large input in turns, runs times each, so both meet the machine
// in the same state; prints the fastest of each and whether the large took at most maxGrowth times
// as long (see reportGrowth); answers that.
inline bool compareGrowth(const char* what, long long smallKB, int step, int runs,
                          const std::function<void(bool large)>& work, double maxGrowth)
{
    const auto [small, large] = fastestInTurns(
        runs, [&] { work(false); }, [&] { work(true); });
    return reportGrowth(what, smallKB, step, small, large, maxGrowth);
}

// Times work on its small and its large input in turns, runs times each, and prints one line: the
// fastest small run, its ratio to baselineMs (held to maxRatio unless that is 0), the fastest large
// run and its growth over the small one (held to maxGrowth); answers whether all was met.
inline bool compareSizes(const char* what, const char* small, const char* large, int runs,
                         const std::function<void(bool large)>& work, const char* baselineName, double baselineMs,
                         double maxRatio, double maxGrowth)
{
    const auto [atSmall, atLarge] = fastestInTurns(
        runs, [&] { work(false); }, [&] { work(true); });
    const double ratio = atSmall / baselineMs;
    const double growth = atLarge / atSmall;
    const bool met = (maxRatio <= 0 || ratio <= maxRatio) && growth <= maxGrowth;
    char ratioTarget[32] = "";
    if (maxRatio > 0)
        std::snprintf(ratioTarget, sizeof ratioTarget, " (target <= %g)", maxRatio);
    std::printf("  %-22s %s %8.3f ms  ratio to baseline %s %5.2f%s  %s %8.3f ms  %s / %s %4.2f (target <= %.1f)  %s\n",
                what, small, atSmall, baselineName, ratio, ratioTarget, large, atLarge, large, small, growth, maxGrowth,
                met ? "met" : "MISSED");
    return met;
}

} // namespace bench
