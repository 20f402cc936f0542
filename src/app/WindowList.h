#pragma once
// The program's windows from front to back. Qt keeps no stacking order of its own that the
// program can read, so the order is kept here: a window moves to the front when it is activated or
// shown through Show.

#include <QList>
#include <QWidget>

class WindowList {
public:
    // The visible windows of the program, the frontmost first (menus and tool tips excluded).
    static QList<QWidget*> Windows();
    // The frontmost window, or nullptr.
    static QWidget* FrontWindow();
    // Shows the window (restoring it from the Dock), brings it to the front and makes it the active
    // one, also where the window system leaves the program without an active window.
    static void Show(QWidget* window);

    // Starts following window activation; done on first use of the functions above.
    static void Track();
};
