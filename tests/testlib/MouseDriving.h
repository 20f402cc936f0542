#pragma once
// Mouse events sent straight to a widget, for what QTest's mouse functions can't do: a move with a
// button held, or a press whose held buttons the test chooses.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace testlib {

// Sends one mouse event with the buttons held, as a drag needs.
inline void sendMouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, held, modifiers);
    QApplication::sendEvent(target, &event);
}

} // namespace testlib
