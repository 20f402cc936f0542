#pragma once
// Beep, quit request, opening URLs and showing files in the desktop's file manager. Each goes
// through a replaceable handler so tests can record instead of acting.

#include <QString>
#include <QUrl>
#include <functional>

namespace fw {

class DesktopServices {
public:
    // The system alert sound; an action with nothing to act on only beeps.
    static void beep();
    static void setBeepHandler(std::function<void()> handler);

    // Asks the application to quit. Works before the event loop has started too: the request is
    // remembered and delivered once the loop runs.
    static void requestQuit();
    static bool quitRequested();
    static void setQuitHandler(std::function<void()> handler);
    static void clearQuitRequest();
    // The user's work that must end before the program does (edits ended and not yet written):
    // a quit asked for finishes it first, waiting for it as for any work under way, and the
    // program finishes it again once its windows have closed (finishWorkBeforeQuit). It is the
    // program's own, not a test double's: setting the quit handler leaves it as it is.
    //
    // finish answers false when part of that work is under way below the request (a write
    // waiting for the file, whose wait turned the event loop the request came from): the quit
    // then comes once that work has ended and said so (workBeforeQuitEnded).
    static void setWorkBeforeQuit(std::function<bool()> finish);
    static bool finishWorkBeforeQuit();
    static void workBeforeQuitEnded();
    // The last window's close box quits as the Quit command does, finishing the work first. Qt's
    // own quit would close every window at once, the progress of a write waiting for the file
    // among them, as if the user had cancelled it.
    static void quitWithTheLastWindow();

    // Opens a URL (web page, mail message, file) with the system's default handler.
    static bool openUrl(const QUrl& url);
    static void setUrlOpener(std::function<bool(const QUrl&)> opener);

    // Asks the desktop's file manager to show the file. Never runs a shell command line.
    static void revealFile(const QString& path);
    static void setFileRevealer(std::function<void(const QString&)> revealer);
};

} // namespace fw
