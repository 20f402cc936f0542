#pragma once
// The tick clock: sixtieths of a second since the program started. Double clicks and
// type-to-select read it, so tests can set time instead of sleeping. Its milliseconds bound the
// steps of long work on the window's thread (StepTimer), so tests can make a step's rows as slow
// as they like.

#include <QtGlobal>

#include <algorithm>
#include <optional>

namespace fw {

class TickClock {
public:
    static constexpr int kTicksPerSecond = 60;

    static qint64 ticks();
    // Milliseconds since the program started; the manual clock moves them only through
    // advanceMilliseconds and as setMillisecondsPerReading says, apart from its ticks.
    static qint64 milliseconds();

    // Test control: a manual clock that only moves when told to.
    static void useManual(qint64 start = 0);
    static void useReal();
    static void set(qint64 ticks);
    static void advance(qint64 ticks);
    static void advanceMilliseconds(qint64 ms);
    // The manual clock's milliseconds move by ms each time they are read, as if whatever ran
    // between two readings took that long: a test's step ends after as few pieces as it likes.
    static void setMillisecondsPerReading(qint64 ms);
    static bool isManual();

    // A long work that turns the event loop between its own steps (a progress) has held the
    // window's thread since the milliseconds given, for as long as this lives: a step of other work
    // run in that turn finds the turn's time spent already, so it does a piece at most and leaves
    // the rest to a turn of its own. Timed from its own start, each such step would add its whole
    // time to the work's step, and the turn would hold the window for the sum of them.
    class TurnHeld {
    public:
        explicit TurnHeld(qint64 since);
        ~TurnHeld();
        TurnHeld(const TurnHeld&) = delete;
        TurnHeld& operator=(const TurnHeld&) = delete;

    private:
        std::optional<qint64> m_outer;
    };
    // Since when the turn under way has held the window's thread, when a long work said so.
    static std::optional<qint64> turnHeldSince();
};

// How long a step of a long work on the window's thread has run, on the tick clock's milliseconds:
// a step ends once it has run its time, however cheap or dear its rows are on this machine. A step
// begun in a turn that a long work already holds (TickClock::TurnHeld) counts from the turn's start.
class StepTimer {
public:
    StepTimer()
        : m_start(start())
    {
    }
    bool hasExpired(qint64 ms) const { return TickClock::milliseconds() - m_start >= ms; }

private:
    static qint64 start()
    {
        const qint64 now = TickClock::milliseconds();
        const std::optional<qint64> held = TickClock::turnHeldSince();
        return held ? std::min(*held, now) : now;
    }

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
