#pragma once
// Answers the waits for another program's lock as the user does, through the window system's
// input path: each wait's progress is counted as it comes, and once it says the file is in use
// (WorkProgress::kFileInUse) its Cancel is clicked, unless the wait is left to run out.

#include "app/WorkProgress.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace testlib {

// Clicks the progress's Cancel as the user does.
inline void clickCancel(QProgressDialog* progress)
{
    auto* button = progress->findChild<QPushButton*>();
    QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, {}, button->mapTo(progress, button->rect().center()));
}

class LockWaits : public QObject {
public:
    // cancel: Cancel each wait once it says the file is in use; else leave it to run out.
    explicit LockWaits(bool cancel)
        : m_cancel(cancel)
    {
        connect(&m_look, &QTimer::timeout, this, [this] { look(); });
        m_look.start(5);
    }

    // The waits seen: each progress that came up while none was.
    int waits() const { return m_waits; }

private:
    void look()
    {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (progress != m_progress && progress)
            ++m_waits;
        m_progress = progress;
        if (!progress || !m_cancel || m_cancelled == progress
            || !progress->labelText().contains(WorkProgress::kFileInUse()))
            return;
        m_cancelled = progress;
        clickCancel(progress);
    }

    const bool m_cancel;
    QTimer m_look;
    QPointer<QProgressDialog> m_progress;
    QPointer<QProgressDialog> m_cancelled;
    int m_waits = 0;
};

} // namespace testlib
