#pragma once
// The tick clock: sixtieths of a second since the program started. Double clicks and
// type-to-select read it, so tests can set time instead of sleeping. Its milliseconds bound the
// steps of long work on the window's thread (StepTimer), so tests can make a step's rows as slow
// as they like.

#include <QtGlobal>

namespace fw {

class TickClock {
public:
    static constexpr int kTicksPerSecond = 60;

    static qint64 ticks();
    // Milliseconds since the program started; the manual clock moves them only as
    // setMillisecondsPerReading says, apart from its ticks.
    static qint64 milliseconds();

    // Test control: a manual clock that only moves when told to.
    static void useManual(qint64 start = 0);
    static void useReal();
    static void set(qint64 ticks);
    static void advance(qint64 ticks);
    // The manual clock's milliseconds move by ms each time they are read, as if whatever ran
    // between two readings took that long: a test's step ends after as few pieces as it likes.
    static void setMillisecondsPerReading(qint64 ms);
    static bool isManual();
};

// How long a step of a long work on the window's thread has run, on the tick clock's milliseconds:
// a step ends once it has run its time, however cheap or dear its rows are on this machine.
class StepTimer {
public:
    StepTimer()
        : m_start(TickClock::milliseconds())
    {
    }
    bool hasExpired(qint64 ms) const { return TickClock::milliseconds() - m_start >= ms; }

private:
    qint64 m_start;
};

// Runs piece (which answers true once the work is done) piece after piece until the work is done
// or the turn has run ms; answers whether it is done.
template <typename Piece> bool piecesFor(qint64 ms, Piece&& piece)
{
    const StepTimer turn;
    for (;;) {
        if (piece())
            return true;
        if (turn.hasExpired(ms))
            return false;
    }
}

} // namespace fw
