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

// From here on, a window that goes away (a dialog answered, a sheet closed) hands the activation
// back to the window it belongs to, when it leaves none and the program held it. Installed once,
// whatever the calls.
void installWindowReactivation();
// Takes it away again: a test that installed it leaves the next as it found them.
void removeWindowReactivation();

} // namespace fw
