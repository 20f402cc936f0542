#pragma once
// The longest stretch the event loop was blocked while a piece of work ran: a timer that fires as
// often as the loop lets it, and the longest gap between two of its ticks (or between the start,
// the ticks and the stop). Work that keeps the window answering input keeps this short.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace bench {

class EventLoopWatch {
public:
    EventLoopWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }

    // Ends the watch; the gap up to now counts too.
    void stop()
    {
        tick();
        m_timer.stop();
    }

    // In milliseconds.
    double longestBlock() const { return static_cast<double>(m_longest) / 1e6; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace bench
