#pragma once
// The peak memory a piece of work takes: the process's resident high-water mark is brought down to
// its present size before the work, and read after it.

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

// How far the high-water mark rose above the size startPeak answered, in bytes.
inline long long peakGrowthBytes(long long startKiB)
{
    return (statusKiB("VmHWM") - startKiB) * 1024;
}

} // namespace bench
