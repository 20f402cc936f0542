#pragma once
// Mouse events sent straight to a widget, for what QTest's mouse functions can't do: a move with a
// button held, or a press whose held buttons the test chooses; and a double click through the
// widget's window, as the window system gives one.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testlib {

// Sends one mouse event with the buttons held, as a drag needs.
inline void sendMouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, held, modifiers);
    QApplication::sendEvent(target, &event);
}

// A double click at pos (in target's coordinates) through target's window: two clicks the window
// system gives at one place and time, which Qt delivers to the widget as press, release, double
// click (the second press) and release.
inline void doubleClick(QWidget* target, const QPoint& pos, Qt::KeyboardModifiers modifiers = {},
                        Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* window = target->window();
    QTest::mouseDClick(window->windowHandle(), button, modifiers, target->mapTo(window, pos));
}

} // namespace testlib
