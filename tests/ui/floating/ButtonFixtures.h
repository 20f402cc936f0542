/*
 * Gives the canvasbutton tests a Form whose window holds one recording Button. The button is built
 * hidden, and tests call show() before driving the pointer. They read the state through shown(),
 * which samples the top-left pixel of the picture on screen, so each of the six colours names one
 * state.
 */
#pragma once
// A picture button in a shown, active window, its six pictures plain colours, and the pointer
// helpers the button tests share.

#include "testlib/MouseDriving.h"
#include "ui/floating/canvasbutton.h"

#include <QTest>
#include <QWidget>

namespace buttons {

// The default size matches the 40 by 20 button the Form makes.
inline QImage solid(QRgb colour, QSize size = {40, 20})
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// The false-state pictures differ only in red and the value-state ones only in blue, so no two
// states share a colour.
constexpr QRgb kStandby = 0xFF100000;
constexpr QRgb kPressed = 0xFF200000;
constexpr QRgb kDisabled = 0xFF300000;
constexpr QRgb kVStandby = 0xFF000010;
constexpr QRgb kVPressed = 0xFF000020;
constexpr QRgb kVDisabled = 0xFF000030;

// Counts the refreshes and records the events.
class Button : public canvasbutton {
public:
    using canvasbutton::canvasbutton;
    int refreshes = 0;
    QStringList events;
    // The picture on screen while each Action ran.
    QList<QImage> shownDuringAction;

    // Counted before delegating, so refreshes made inside the base call are included.
    void RefreshState(bool force) override
    {
        ++refreshes;
        canvasbutton::RefreshState(force);
    }

protected:
    void Action() override
    {
        events << QStringLiteral("Action");
        // Sampled before the base Action runs, so it records the look the user saw while the
        // action ran.
        shownDuringAction << ShownPicture();
        canvasbutton::Action();
    }
    void MouseUp() override
    {
        events << QStringLiteral("MouseUp");
        canvasbutton::MouseUp();
    }
};

inline void setAllPictures(canvasbutton& button)
{
    button.StandbyPicture(solid(kStandby));
    button.PressedPicture(solid(kPressed));
    button.DisabledPicture(solid(kDisabled));
    button.VStandbyPicture(solid(kVStandby));
    button.VPressedPicture(solid(kVPressed));
    button.VDisabledPicture(solid(kVDisabled));
}

// A 40 by 20 button at 10, 10 of an active window; the form's settings: push, presses enabled.
struct Form {
    QWidget window;
    // Owned by the window through its parent, so a test may delete it early without a double
    // delete.
    Button* button = new Button(&window);

    explicit Form(int type = 0, bool pictures = true)
    {
        window.resize(200, 100);
        button->setGeometry(10, 10, 40, 20);
        button->Type(type);
        button->EnablePress(true);
        if (pictures)
            setAllPictures(*button);
    }
    void show()
    {
        window.show();
        window.activateWindow();
        // Aborts at once rather than letting later checks fail in a window that never became
        // active.
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("window not active");
    }
    QRgb shown() const
    {
        const QImage& picture = button->ShownPicture();
        // 0 for a null picture; every state colour has full alpha, so it cannot be mistaken for
        // one.
        return picture.isNull() ? 0 : picture.pixel(0, 0);
    }
    void press(QPoint at = {5, 5}, Qt::MouseButton which = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(button, which, modifiers, at);
    }
    void drag(QPoint at, Qt::MouseButton held = Qt::LeftButton)
    {
        // A move with no button changing but the held one in the buttons state, as a real drag
        // reports it.
        testlib::sendMouse(button, QEvent::MouseMove, at, Qt::NoButton, held);
    }
    void release(QPoint at = {5, 5}, Qt::MouseButton which = Qt::LeftButton)
    {
        QTest::mouseRelease(button, which, Qt::NoModifier, at);
    }
    void click(QPoint at = {5, 5})
    {
        // Press and release at the same point, so the release lands inside the button.
        press(at);
        release(at);
    }
};

} // namespace buttons
