#include "framework/TickClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace fw {

namespace {
struct ClockState {
    QElapsedTimer timer;
    bool manual = false;
    qint64 manualTicks = 0;
    qint64 manualMilliseconds = 0;
    qint64 millisecondsPerReading = 0;
    std::optional<qint64> turnHeldSince;
    // Since when the turn of the event loop under way has held the window's thread; none until a
    // step begins in it.
    std::optional<qint64> loopTurnSince;
    QPointer<QTimer> turnEnd;
    ClockState() { timer.start(); }
};

ClockState& state()
{
    static ClockState s;
    return s;
}

// Whether the caller runs on the window's thread, whose event loop's turns are watched.
bool onWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The turn held from now on, until the event loop next runs its timers: the loop runs the posted
// events and the window system's first, so a step of work that a posted call or a timer runs in
// the meantime counts in the same turn.
void holdTurn(qint64 since)
{
    ClockState& s = state();
    s.loopTurnSince = since;
    if (!s.turnEnd) {
        s.turnEnd = new QTimer(QCoreApplication::instance());
        s.turnEnd->setSingleShot(true);
        // Not QTimer::singleShot(0): that is a posted call, which would end the turn too soon.
        s.turnEnd->setInterval(0);
        QObject::connect(s.turnEnd, &QTimer::timeout, s.turnEnd, [] { state().loopTurnSince.reset(); });
    }
    s.turnEnd->start();
}

} // namespace

qint64 TickClock::ticks()
{
    if (state().manual)
        return state().manualTicks;
    return state().timer.elapsed() * kTicksPerSecond / 1000;
}

qint64 TickClock::milliseconds()
{
    ClockState& s = state();
    if (!s.manual)
        return s.timer.elapsed();
    const qint64 now = s.manualMilliseconds;
    s.manualMilliseconds += s.millisecondsPerReading;
    return now;
}

void TickClock::useManual(qint64 start)
{
    state().manual = true;
    state().manualTicks = start;
    state().manualMilliseconds = 0;
    state().millisecondsPerReading = 0;
    // A turn held on the other clock is no time on this one.
    state().loopTurnSince.reset();
}

void TickClock::useReal()
{
    state().manual = false;
    state().loopTurnSince.reset();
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
    state().turnHeldSince = m_outer;
}

std::optional<qint64> TickClock::turnHeldSince()
{
    return state().turnHeldSince;
}

qint64 TickClock::stepStart()
{
    const qint64 now = milliseconds();
    ClockState& s = state();
    qint64 start = s.turnHeldSince ? std::min(*s.turnHeldSince, now) : now;
    if (onWindowThread()) {
        if (s.loopTurnSince)
            start = std::min(start, *s.loopTurnSince);
        else
            holdTurn(now);
    }
    return start;
}

void TickClock::turnHeldFromNow()
{
    if (onWindowThread() && !state().loopTurnSince)
        holdTurn(milliseconds());
}

} // namespace fw
