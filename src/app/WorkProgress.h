#pragma once
// Progress of a long piece of work that runs on the event loop in steps. A modal progress dialog
// with a Cancel button appears once the work has gone on for a second, and the event loop runs
// between the steps, so the windows repaint and the user can cancel.
//
// From the start, before the dialog shows, user input reaches no other window: the work may hold
// a unit of work open, which nothing else may write into. A close of the window the work runs in
// cancels the work instead, and the window closes once the work is over, so it never goes away
// under the work.
//
// The work reports how far it got through advance(); the answer tells it whether to go on.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;
class WorkGuard;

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

    // How long the event loop may wait for the work, in milliseconds.
    static constexpr int kYieldMs = 40;
    // How long the work goes on before the dialog appears.
    static constexpr int kShowAfterMs = 1000;

private:
    void yield(qint64 done);

    QPointer<QProgressDialog> m_dialog;
    std::unique_ptr<WorkGuard> m_guard;
    QElapsedTimer m_sinceYield;
    qint64 m_total = 0;
    bool m_cancelled = false;
};
