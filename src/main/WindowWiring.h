#pragma once
// Wires the program's windows to the shell: the services start-up and the application object call
// (file types, the Cocoa bridge and spell checker, the version check, the first-launch, about,
// issue report and domain-tracker windows, the Check For Updates item) and the work windows the
// main window opens.

// Installs the real windows as the shell's services and as the main window's work windows.
void wireWindows();
