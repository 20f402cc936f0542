/*
 * Gives ticks and milliseconds from one process-wide state: either a real timer, started on first
 * use, or manual values that tests set and advance. TurnHeld objects nest by saving the outer
 * value and restoring it when destroyed, and turnHeldSince reports the innermost one.
 */
#include "framework/TickClock.h"

#include <QElapsedTimer>

namespace fw {

namespace {
struct ClockState {
    QElapsedTimer timer;
    bool manual = false;
    qint64 manualTicks = 0;
    qint64 manualMilliseconds = 0;
    qint64 millisecondsPerReading = 0;
    std::optional<qint64> turnHeldSince;
    ClockState() { timer.start(); }
};

ClockState& state()
{
    static ClockState s;
    return s;
}
} // namespace

qint64 TickClock::ticks()
{
    if (state().manual)
        return state().manualTicks;
    // Integer division drops any part of a tick.
    return state().timer.elapsed() * kTicksPerSecond / 1000;
}

qint64 TickClock::milliseconds()
{
    ClockState& s = state();
    if (!s.manual)
        return s.timer.elapsed();
    const qint64 now = s.manualMilliseconds;
    // Manual time moves on by itself between reads. Example: with a step of 10 starting from 0,
    // reads give 0, 10, 20.
    s.manualMilliseconds += s.millisecondsPerReading;
    return now;
}

// Ticks start at the given value; the manual milliseconds and the per-reading step are reset to 0.
void TickClock::useManual(qint64 start)
{
    state().manual = true;
    state().manualTicks = start;
    state().manualMilliseconds = 0;
    state().millisecondsPerReading = 0;
}

void TickClock::useReal()
{
    state().manual = false;
}

void TickClock::set(qint64 ticks)
{
    state().manualTicks = ticks;
}

void TickClock::advance(qint64 ticks)
{
    state().manualTicks += ticks;
}

void TickClock::advanceMilliseconds(qint64 ms)
{
    state().manualMilliseconds += ms;
}

void TickClock::setMillisecondsPerReading(qint64 ms)
{
    state().millisecondsPerReading = ms;
}

bool TickClock::isManual()
{
    return state().manual;
}

TickClock::TurnHeld::TurnHeld(qint64 since)
    : m_outer(state().turnHeldSince)
{
    // A work run inside another's turn turns the event loop itself: its own hand-back starts the
    // turn.
    state().turnHeldSince = since;
}

TickClock::TurnHeld::~TurnHeld()
{
    // Restores the value seen at construction, so nested holds must end in reverse order of their
    // start.
    state().turnHeldSince = m_outer;
}

std::optional<qint64> TickClock::turnHeldSince()
{
    return state().turnHeldSince;
}

} // namespace fw
