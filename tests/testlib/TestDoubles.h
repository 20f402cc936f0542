#pragma once
// Test doubles for every framework service. Installing them replaces the real dialogs, menus,
// beeps, quits and URL openers with recorders that answer from preset queues, so no test blocks.

#include "framework/FileDialogs.h"
#include "framework/MenuChooser.h"
#include "framework/MessageBox.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace fw::test {

class TestDoubles {
public:
    // Installs every double and clears what they recorded. The test main calls it before each
    // test executable runs; tests may call reset() between cases.
    static void install();
    static void reset();

    // Message boxes: each shown dialog is recorded; the answer is the next preset one, or Action.
    static QList<MessageDialog>& messages();
    // What the user can read of each recorded dialog, in order: its message, then, after two
    // line ends, its details when it has any.
    static QStringList messageTexts();
    static void setNextAnswer(MessageButton answer);
    // Called with each message as it is shown, while the code that shows it waits: a test looks
    // at the state the user sees the message in. Cleared by reset().
    static void setOnMessage(std::function<void(const MessageDialog&)> look);

    // Menus: the answer is the next preset row index (or row text), or -1 (nothing chosen).
    static QList<MenuRequest>& menus();
    static void setNextMenuChoice(int index);
    static void setNextMenuChoice(const QString& text);
    // Called with each menu while it is up, before it is answered: a test changes the rows or
    // closes the window under it. Cleared by reset().
    static void setOnMenu(std::function<void(const MenuRequest&)> look);

    // File dialogs: the answer is the next preset path, or empty (cancelled).
    static QList<FileDialogRequest>& fileDialogs();
    static void setNextFilePath(const QString& path);

    static int beeps();
    static int quitRequests();
    // Every URL handed to the opener, whether it opened or not.
    static QList<QUrl>& openedUrls();
    // Whether the opener finds a program for what it is handed (true until reset).
    static void setUrlsOpen(bool open);
    static QStringList& revealedFiles();
};

} // namespace fw::test
