#pragma once
// Bringing a shown window to the front and closing it as the user does.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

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
