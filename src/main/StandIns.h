#pragma once
// Stand-ins for the windows and services of later subsystems that start-up and the application
// object reach: each has the name and the calls the shell uses and does as little as it can. The
// real classes replace them one by one.

#include <QObject>
#include <QString>
#include <QStringList>

namespace Documents {
struct FileType {
    QString name;
    QStringList extensions;
    QString macType;
};
extern FileType TEXT;
extern FileType IMAGE;
extern FileType CSV;
void _Initialize();
} // namespace Documents

namespace Cocoa {
void Initialize();
} // namespace Cocoa

namespace CocoaSpellChecker {
void CocoaSpellCheckerInitialize();
} // namespace CocoaSpellChecker

// Installs the stand-ins as the shell's services, and the main window with the work windows it
// opens.
void installStandIns();
