#pragma once
// Frees what a list lets go of (a million rows' texts) on the window's thread, a piece a turn of
// the event loop, and hands each piece's memory back to the allocator in the same turn. Freed at
// once here, the rows would hold the window up; freed on another thread, the small blocks of
// their texts wait in the allocator's fast lists until the window thread's next large allocation
// sorts them all, a fifth of a second later and in the middle of the user's next click.

#include <QList>

#include <algorithm>
#include <functional>
#include <memory>

namespace LetGo {

// step frees up to about kPieceItems items of what it holds and answers whether any are left; it
// runs a first time on a later turn, and again each turn until it answers false. Steps run in the
// order given. Off the application's thread, or without one, everything is freed at once.
void later(std::function<bool()> step);

constexpr qsizetype kPieceItems = 16384;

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
