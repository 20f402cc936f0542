#pragma once
// How long a read that another program's lock refused waits before it is tried again: the first
// wait, doubled after each refusal up to the longest, and the first again once a read goes through.
// The longest is well under a second: a read refused answers at once and costs next to nothing,
// and another program that frees the file only now and then (held for seconds, free for less than
// one) must still find the read tried while it is free.

#include <algorithm>

class RetryDelay {
public:
    static constexpr int kFirstMs = 50;
    static constexpr int kLongestMs = 250;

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
