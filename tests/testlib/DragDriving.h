#pragma once
// Drags handed to a window as the window system hands them: the window gives each to the widget
// under the point that takes drops, or to its nearest parent that does, and sends every entry
// into a window a move right after it.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <QWindow>

namespace testlib {

// pos is in widget's coordinates; the events go to its window.
inline QPoint inWindow(const QWidget* widget, const QPoint& pos)
{
    return widget->mapTo(widget->window(), pos);
}

// A drag coming into the widget's window at the point: its entry, and the move that follows it.
inline bool dragInto(QWidget* widget, const QPoint& pos, const QMimeData* data)
{
    QWindow* window = widget->window()->windowHandle();
    QDragEnterEvent enter(inWindow(widget, pos), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent move(inWindow(widget, pos), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &move);
    return move.isAccepted();
}

// The drag moving on within the window; answers whether the widget under it takes it there.
inline bool dragMove(QWidget* widget, const QPoint& pos, const QMimeData* data)
{
    QDragMoveEvent move(inWindow(widget, pos), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(widget->window()->windowHandle(), &move);
    return move.isAccepted();
}

// The drag dropped where it last moved; answers whether it was taken.
inline bool dropHere(QWidget* widget, const QPoint& pos, const QMimeData* data)
{
    QDropEvent drop(QPointF(inWindow(widget, pos)), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(widget->window()->windowHandle(), &drop);
    return drop.isAccepted();
}

} // namespace testlib
