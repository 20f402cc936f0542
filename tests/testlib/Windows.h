#pragma once
// Bringing a shown window to the front and closing it as the user does.

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace testlib {

// Makes the window the active one and waits for it; warns when it does not become active. The
// wait is long: on a loaded machine the activation can take seconds to come through.
inline void activate(QWidget* window)
{
    // Asked of the window system, as a click on the window does: Qt's own active window alone
    // leaves the window system's focus where it was (on no window once a sheet went).
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window, 60000))
        qWarning("%s did not become active", qPrintable(window->objectName()));
}

// A click on the window's close box: the window system's request, which reaches the window as a
// spontaneous close, as none of the program's own closes does.
inline void clickCloseBox(QWindow* window)
{
    QCloseEvent close;
    QApplication::sendEvent(window, &close);
}

inline void clickCloseBox(QWidget* window)
{
    clickCloseBox(window->windowHandle());
}

// Runs the program's event loop as main() does, until the program quits: 0, or 2 for a quit that
// never came.
inline int runUntilQuit()
{
    QTimer hang;
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    hang.start(60000);
    return QApplication::exec();
}

// Closes the window as its close box does, and deletes it if closing did not (a window that only
// hides itself), so the next use makes a new one.
template <typename Window>
void closeWindow(QPointer<Window>& window)
{
    if (!window)
        return;
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete window.data();
}

} // namespace testlib
