#pragma once
// Counts the releases that Core Foundation refused since start(): a wrapper that releases a
// reference twice, or one it holds no retain for, shows here instead of crashing.

#include "host/CoreFoundationHost.h"

class RefusedReleases {
public:
    void start() { m_start = cfhost::refusedReleaseCount(); }
    // The releases refused since start(); counting starts again from here.
    int take()
    {
        const int count = cfhost::refusedReleaseCount() - m_start;
        start();
        return count;
    }

private:
    int m_start = cfhost::refusedReleaseCount();
};
