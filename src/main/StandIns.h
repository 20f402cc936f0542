#pragma once
// Stand-ins for the windows and services of later subsystems that start-up and the application
// object reach: each has the name and the calls the shell uses and does as little as it can. The
// real classes replace them one by one.

#include <QObject>
#include <QString>

// Installs the stand-ins as the shell's services, and the main window with the work windows it
// opens.
void installStandIns();
