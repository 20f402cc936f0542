#pragma once
// The longest stretch the event loop was blocked while a piece of work ran: a timer that fires as
// often as the loop lets it, and the longest gap between two of its ticks (or between the start,
// the ticks and the stop). Work that keeps the window answering input keeps this short.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace bench {

class EventLoopWatch {
public:
    EventLoopWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    // Tells apart one step that no turn of the event loop can split (a commit, say): the gap in
    // which inStep turns from true to false is that step's, counted on its own (stepBlock) and
    // left out of longestBesideStep.
    void setStep(std::function<bool()> inStep) { m_inStep = std::move(inStep); }
    // Times a step that runs off the loop's thread while the loop turns (a commit, say): the
    // longest stretch from a tick that finds during true to the first tick that finds it false.
    void setSpan(std::function<bool()> during) { m_during = std::move(during); }

    void start()
    {
        m_longest = 0;
        m_longestBeside = 0;
        m_step = 0;
        m_span = 0;
        m_spanStart = -1;
        m_wasInStep = m_inStep && m_inStep();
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
    double longestBesideStep() const { return static_cast<double>(m_longestBeside) / 1e6; }
    double stepBlock() const { return static_cast<double>(m_step) / 1e6; }
    double spanLength() const { return static_cast<double>(m_span) / 1e6; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 gap = now - m_last;
        m_longest = std::max(m_longest, gap);
        const bool inStep = m_inStep && m_inStep();
        if (m_wasInStep && !inStep)
            m_step = std::max(m_step, gap);
        else
            m_longestBeside = std::max(m_longestBeside, gap);
        m_wasInStep = inStep;
        m_last = now;
        const bool during = m_during && m_during();
        if (during && m_spanStart < 0) {
            m_spanStart = now;
        } else if (!during && m_spanStart >= 0) {
            m_span = std::max(m_span, now - m_spanStart);
            m_spanStart = -1;
        }
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_longestBeside = 0;
    qint64 m_step = 0;
    std::function<bool()> m_inStep;
    bool m_wasInStep = false;
    std::function<bool()> m_during;
    qint64 m_span = 0;
    qint64 m_spanStart = -1;
};

// Runs the event loop until done answers true: for work that goes on in later turns.
inline void runUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace bench
