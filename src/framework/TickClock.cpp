#include "framework/TickClock.h"

#include <QElapsedTimer>

namespace fw {

namespace {
struct ClockState {
    QElapsedTimer timer;
    bool manual = false;
    qint64 manualTicks = 0;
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
    return state().timer.elapsed() * kTicksPerSecond / 1000;
}

void TickClock::useManual(qint64 start)
{
    state().manual = true;
    state().manualTicks = start;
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

bool TickClock::isManual()
{
    return state().manual;
}

} // namespace fw
