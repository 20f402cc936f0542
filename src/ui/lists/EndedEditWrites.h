#pragma once
// The writes of the edits the user ended and kept, in the order they ended, each on a later turn
// than its end: an edit ends inside Qt's own handling (a focus change, the editor's commit), where
// a write that may wait for the file must not turn the event loop.
//
// A write is made at the edit's end from values alone (the keyword or site as its row showed it,
// and what was typed), so a list refilled, a window closed or the program quitting before its
// turn takes nothing with it: what shows the row follows the write, where it still shows it.
//
// While the user types into another list of the same window, the writes wait for that edit to end
// too: a write that waits for the file keeps the user's keys from every window, and the keys typed
// for the other edit would be lost. (Tab within a list goes on at once, as an edit's end there
// always has.)

#include "ui/lists/ListBoxControl.h"

#include <QPersistentModelIndex>
#include <QPointer>

#include <memory>

struct EndedEditWrite {
    // The list the edit was made in, while it lives, and the row there, wherever it moves.
    QPointer<ListBoxControl> list;
    QPersistentModelIndex index;
    int column = 0;
    // The text the cell held when its editor opened, its row's first cell tag, and the text typed.
    QString before;
    qint64 tag = 0;
    QString typed;
    // The write, made of values; none: the list's CellAction on the row, found by what it shows.
    ListBoxControl::EditWrite write;
    // Dropped before its turn (its keyword went, or the user cancelled the edit): nothing is written.
    bool dropped = false;
    // The project open when the edit ended: a write never reaches another (one opened since).
    const void* database = nullptr;
    QString databaseFile;
};

class EndedEditWrites {
public:
    // Queues the write of an edit that has just ended; it runs on a later turn.
    static void add(const std::shared_ptr<EndedEditWrite>& write);
    // Whether a write is queued or under way.
    static bool underWay();
    // Before the program quits: ends the edits open in every list as typed, and runs every write
    // queued now, each waiting for the file as it would (its progress, with Cancel), and for other
    // work that holds the file between its steps. Nothing is left unwritten or untold when it
    // returns true; false when a write is under way below this call (its wait turned the event
    // loop the quit came from), which the quit then waits for.
    static bool finishAll();
    // Has a quit finish them (finishAll), and every command of the user wait for them (settle):
    // from the first list made on, as edits may open.
    static void install();
    // Looks at the queue again on a later turn: an edit that held the writes back has ended.
    static void lookAgain();
    // Before a command the user gives at target (a press, a key; none: a shortcut of the active
    // window): with endOpen, the edits open in the window's lists other than target's end as
    // typed; then every write queued runs now, each waiting for the file behind its progress, as a
    // view commits its editor before the click that ended it acts. False when the user cancelled a
    // wait for other work holding the file: the command is not given.
    static bool settle(const QWidget* target, bool endOpen);

private:
    static void run();
    // Ends as typed the edits open in the lists of window (of every window when none) but
    // target's.
    static void endOpenEdits(const QWidget* window, const QWidget* target);
    // Gives up every write queued, as the user's Cancel of its wait does.
    static void dropQueued();
};
