#pragma once
// What the shell asks of the subsystems built on top of it: the main window, the update check,
// the first-launch, about, issue report and domain-tracker windows, the document types and the
// spell checker. Those subsystems come after the shell in the build, so the program installs them
// here before start-up; an entry left empty does nothing.

#include <QString>

#include <functional>

class MenuItem;
class QObject;
class RuntimeException;

struct ShellServices {
    // Documents._Initialize: defines the document file types.
    std::function<void()> initFileTypes;
    // Cocoa.Initialize and CocoaSpellChecker.CocoaSpellCheckerInitialize.
    std::function<void()> cocoaInitialize;
    std::function<void()> spellCheckerInitialize;
    // Starts a silent automatic version check (an OnOpenVersionCheck with SurpressMessages on,
    // then CheckVersion with the version file's address and the long version) and answers the
    // check's object. The application object keeps it until the check deletes itself at its end.
    std::function<QObject*(const QString& url, const QString& currentVersion)> startVersionCheck;
    // Shows the shared first-launch window modally; returns once it is closed.
    std::function<void()> showFirstLaunch;
    // Obtains the shared main window, which makes and opens it.
    std::function<void()> openMainWindow;
    // A new issue report window's askToSend.
    std::function<void(RuntimeException& e, const QString& location)> reportIssue;
    // AboutWindow.Show of the shared about box.
    std::function<void(bool useCredits)> showAbout;
    // Shows the shared domain-tracker window.
    std::function<void()> showBrellis;
};

// The installed services.
ShellServices& Services();
