#pragma once
// Frees what a list lets go of (a million rows' texts) on the window's thread, for a few
// milliseconds a turn of the event loop, and hands each piece's memory back to the allocator as it
// goes. Freed at
// once here, the rows would hold the window up; freed on another thread, the small blocks of
// their texts wait in the allocator's fast lists until the window thread's next large allocation
// sorts them all, a fifth of a second later and in the middle of the user's next click.

#include <QList>

#include <algorithm>
#include <functional>
#include <memory>

namespace LetGo {

// step frees a piece of what it holds, up to about kPieceItems items, and answers whether any are
// left; it runs from a later turn on, piece after piece until the turn has run kTurnMs, and again
// each turn until it answers false. Steps run in the order given. Off the application's thread, or
// without one, everything is freed at once.
void later(std::function<bool()> step);
// The same, freeing here first for up to kHereMs: what is let go of a short list is gone at once.
void soon(std::function<bool()> step);

// The clock is looked at after each piece: small enough that a piece is short on any machine.
constexpr qsizetype kPieceItems = 1024;
// How long a turn frees, in milliseconds, and how long soon() frees before it hands the rest on.
constexpr qint64 kTurnMs = 10;
constexpr qint64 kHereMs = 5;

// The items (a list's texts, the keys of its rows), a piece at a time from the end.
template <typename T> void later(QList<T>&& items)
{
    if (items.size() <= kPieceItems) {
        items = QList<T>();
        return;
    }
    auto held = std::make_shared<QList<T>>(std::move(items));
    items = QList<T>();
    later([held] {
        held->resize(std::max<qsizetype>(0, held->size() - kPieceItems));
        return !held->isEmpty();
    });
}

} // namespace LetGo
