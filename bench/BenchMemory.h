#pragma once
// The peak memory a piece of work takes: the process's resident high-water mark is brought down to
// its present size before the work, and read after it.

#include <algorithm>
#include <fstream>
#include <malloc.h>
#include <string>

namespace bench {

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when there is none.
inline long long statusKiB(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ':';
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()));
    }
    return -1;
}

// Starts a peak measurement: memory freed before is given back to the system, so that the work
// counts every page it takes, and the high-water mark is brought down to the present size, which is
// answered in KiB.
inline long long startPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKiB("VmRSS");
}

// How far the high-water mark rose above the size startPeak answered, in bytes. The kernel keeps
// both counters approximately (per-thread counts folded in now and then), so work that takes no
// memory of its own may read a mark a few hundred KiB below the size before it: that is no growth,
// and answers 0.
inline long long peakGrowthBytes(long long startKiB)
{
    return std::max(0LL, (statusKiB("VmHWM") - startKiB) * 1024);
}

} // namespace bench
