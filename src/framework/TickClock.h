#pragma once
// The tick clock: sixtieths of a second since the program started. Double clicks and
// type-to-select read it, so tests can set time instead of sleeping.

#include <QtGlobal>

namespace fw {

class TickClock {
public:
    static constexpr int kTicksPerSecond = 60;

    static qint64 ticks();

    // Test control: a manual clock that only moves when told to.
    static void useManual(qint64 start = 0);
    static void useReal();
    static void set(qint64 ticks);
    static void advance(qint64 ticks);
    static bool isManual();
};

} // namespace fw
