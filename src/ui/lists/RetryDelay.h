#pragma once
// How long a read that another program's lock refused waits before it is tried again: the first
// wait, doubled after each refusal up to the longest, and the first again once a read goes through.

#include <algorithm>

class RetryDelay {
public:
    static constexpr int kFirstMs = 500;
    static constexpr int kLongestMs = 8000;

    // The wait before the next try; the one after it is longer.
    int next()
    {
        const int wait = m_nextMs;
        m_nextMs = std::min(2 * m_nextMs, kLongestMs);
        return wait;
    }
    void reset() { m_nextMs = kFirstMs; }

private:
    int m_nextMs = kFirstMs;
};
