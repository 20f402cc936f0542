#pragma once
// Pictures, colours and pointer helpers shared by the controls' tests.

#include "testlib/MouseDriving.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace fixtures {

// A colour as text, so a failed comparison shows it readably.
inline QString hex(QRgb colour)
{
    return QString::number(colour, 16);
}

inline QImage solid(int width, QRgb colour, int height = 23)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// A window that counts the presses its controls pass on.
class Window : public QWidget {
public:
    Window() { resize(700, 400); }
    int passedPresses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++passedPresses; }
};

// Moves the pointer over the widget with the left button held, or with no button.
inline void moveTo(QWidget* widget, QPoint at, bool buttonHeld)
{
    testlib::sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, buttonHeld ? Qt::LeftButton : Qt::NoButton);
}

inline void press(QWidget* widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
}

inline void release(QWidget* widget, QPoint at)
{
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace fixtures
