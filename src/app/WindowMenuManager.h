#pragma once
// The operations behind the Window menu: entries for base windows, Zoom, Minimize and Bring All
// To Front.

#include <QList>
#include <QRect>

class QWidget;
class WindowMenuWindow;

// A screen: its whole area and the part windows may use (without panels and docks).
struct ScreenArea {
    QRect whole;
    QRect available;
};

namespace WindowMenuManager {

// Appends a Window-menu entry for the window.
void Add(WindowMenuWindow* w);

// Toggles between the saved bounds and the available area of the window's best screen.
void Zoom(WindowMenuWindow* w);

// Collapses the window into the Dock when the system allows it; else does nothing.
void Minimize(QWidget* w);

// Shows every window of the program once, from the back to the front, so all come in front of
// other applications' windows in the order they had.
void BringAllToFront();

// The number of the screen that shows the window best.
int FindBestScreen(QWidget* w);
// The same for a window's bounds among the given screens.
int FindBestScreen(const QRect& window, const QList<ScreenArea>& screens);

// The screens, the main screen first. Tests may stand in screens of their own (empty: the
// system's again).
QList<ScreenArea> Screens();
void SetScreens(const QList<ScreenArea>& screens);

} // namespace WindowMenuManager
