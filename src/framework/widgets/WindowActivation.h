#pragma once
// Keeps a window of the program the active one when a window of its own goes away.
//
// An X server without a window manager may leave the program with no active window when a dialog
// or a sheet goes: its focus falls back to the screen, or stays on the window under the dialog,
// and asking for that window carries an older time the server refuses, or changes nothing and so
// reports nothing. Qt then matches no shortcut until the focus moves away and back.

class QWidget;

namespace fw {

// Makes window the active one when no window is and no modal dialog is up: asks the window
// system, and where that changes nothing at once, tells Qt. Not when another program took the
// activation from a window of the program that stayed on screen, since no window of the program
// has been active (the reactivation below tells, once installed): the user went there.
void activateWhenNoneActive(QWidget* window);

// Whether the activation is the program's: a window of its own is active, or none is since a
// window of its own went (a file dialog answered, a progress ended) and the window system has not
// yet handed it on, or never will. False while the user is in another program, and where the
// reactivation below is not installed, since then nothing tells.
bool activationIsTheProgram();

// The window the program has just shown for the user to work in (a sheet filled from a chosen
// file, a work window) becomes the active one: asks the window system, and where Qt then holds no
// active window and the activation was the program's, tells Qt at once. A window system that
// refuses the request, or ignores it, would leave the keyboard with no window.
void activateShownWindow(QWidget* window);

// From here on, a window that goes away (a dialog answered, a sheet closed) hands the activation
// back to the window it belongs to, or, standing alone, to the window that was active before it,
// when it leaves none and the program held it. Installed once,
// whatever the calls.
void installWindowReactivation();
// Takes it away again: a test that installed it leaves the next as it found them.
void removeWindowReactivation();

} // namespace fw
