#pragma once
// Progress of a long piece of work that runs on the event loop in steps. A progress dialog with a
// Cancel button appears once the work has gone on for a second, and the event loop runs between
// the steps, so the windows repaint and the user can cancel.
//
// From the work's first turn the dialog is application-modal, though not yet on screen: Qt itself
// keeps the user's clicks, keys and shortcuts away from every other window, since the work may
// hold a unit of work open that nothing else may write into. A dialog opened meanwhile (a
// database error, say) is modal above it and answers as usual. A close of the window the work runs
// in, or of a window of its own, cancels the work instead, and the window closes once the work is
// over, so it never goes away under the work.
//
// From the work's first turn until it ends, the pointer shows the busy cursor; the dialog comes up
// centred over the window that started the work.
//
// The activation stays where the user puts it: the dialog comes on screen only while the program
// holds the activation (a modal dialog takes it as it appears), so one due while the user is in
// another program waits until the user is back; and when the work ends, its window is made active
// again only where the program held the activation in it when the work began and holds it still.
// A work begun just after a window of the program went (its file dialog answered), while the
// window system had not yet handed the activation on, is begun in its window all the same: that
// window is made active when the work ends, unless the user went to another program meanwhile.
// Once on screen, the dialog stays there until the work is over, whatever the user does (Cancel,
// Escape, its close box): a modal window that left the screen while the work went on would take
// the activation the window manager hands back to the window under it, and leave the program
// with no active window, and no shortcut working, once the work ended.
//
// The work reports how far it got through advance(); the answer tells it whether to go on.

#include "db/cDB.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;
class CloseHold;

class WorkProgress {
public:
    // total: the number of steps, or 0 when it is not known beforehand.
    WorkProgress(QWidget* parent, const QString& label, qint64 total);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // done of the total steps are finished. The event loop runs on the first call and then
    // whenever the last run is kYieldMs ago. False once the user has cancelled or the window
    // was asked to close.
    bool advance(qint64 done);
    bool cancelled() const;
    // Runs the event loop, the dialog up, until ready answers true (true) or the user cancels
    // (false): for work that must wait for other work to end first.
    bool waitUntil(const std::function<bool()>& ready);
    // The same until ended answers true, whatever the user does meanwhile: for a step that can't
    // be cancelled once begun.
    void waitOut(const std::function<bool()>& ended);
    // The wait for the begin and the commit of the work's unit (cDB::BeginUnit, FinishUnit), run
    // off this thread. Once it has waited about a second for another program's lock on the file,
    // the progress says so, and when the wait gives the work up; Cancel gives it up at once, and
    // the work is undone.
    SQLiteDatabase::CommitWait commitWait();
    // Installs the wait of the writes that have no progress of their own (a single change, a unit
    // begun without one): a progress labelled kSaving over the active window, as commitWait's.
    static void installLockWait();
    // While another unit of work of db waits for the event loop between its steps (a reply stored
    // in slices), waits for it to end, so the work's own unit can begin. False when the user
    // cancelled meanwhile.
    bool waitForOtherWork(const cDB& db);
    // The work is over: the dialog goes, the user's input reaches the windows again, and the
    // closes held back reach their windows. The work's own messages come after this: what the
    // database said meanwhile of work not kept (cDB::MessagesAfterWork) is said now.
    void finish();

    // Calls visit for each of count items in turn, in one go for up to kStepItems items; a longer
    // run goes in steps behind a progress of its own with the label, over parent, the windows
    // answering meanwhile. False when the user cancelled.
    static bool forEachItem(QWidget* parent, const QString& label, qint64 count,
                            const std::function<void(qint64 item)>& visit);
    static constexpr qint64 kStepItems = 4096;

    // How long the event loop may wait for the work, in milliseconds.
    static constexpr int kYieldMs = 40;
    // How long the work goes on before the dialog appears.
    static constexpr int kShowAfterMs = 1000;
    // How long the commit waits for another program's lock before the progress says so.
    static constexpr int kTellLockAfterMs = 1000;
    // Added to the progress's label while the commit waits for the project file; the second, with
    // its name, for another product's file.
    static QString kFileInUse();
    static QString kOtherFileInUse();
    // The line after it, with the seconds left: when the wait gives the work up, and that Cancel
    // gives it up now; the second for the last second.
    static QString kGivenUpIn();
    static QString kGivenUpInOneSecond();
    // The label of the progress of a single change waiting for the project file; the second, with
    // its name, for another product's file.
    static QString kSaving();
    static QString kSavingOtherFile();
    // Tests bring the dialog on screen from the first turn (0) or never (-1); kShowAfterMs
    // otherwise.
    static void setShowAfterMs(int ms);

private:
    void yield(qint64 done);
    bool wait(const std::function<bool()>& ready, bool cancellable);
    void waitForCommit(SQLiteDatabase::CommitProgress& commit);
    void beginModal();
    // The window is the work's window or one of its own (a sheet, a dialog over it).
    bool heldByWindow(const QWidget* window) const;
    // Centres the dialog over the work's window, as the sheets and message boxes are.
    void placeOverWindow();

    static inline int s_showAfterMs = kShowAfterMs;

    QPointer<QWidget> m_window;
    // The program's active window when the work began; none while the user was in another program.
    QPointer<QWidget> m_activeAtStart;
    // No window was active when the work began, since a window of the program had just gone.
    bool m_handedOnAtStart = false;
    QPointer<QProgressDialog> m_dialog;
    std::unique_ptr<CloseHold> m_hold;
    std::unique_ptr<cDB::MessagesAfterWork> m_messages;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceYield;
    // The tick clock's milliseconds when the work last handed the window back (or began).
    qint64 m_heldSince = 0;
    qint64 m_total = 0;
    // The steps done at the last report, which a wait keeps showing.
    qint64 m_done = 0;
    bool m_cancelled = false;
    bool m_onScreen = false;
    // The busy cursor is up.
    bool m_busy = false;
};
