#pragma once
// What the tests of long work watch: whether the window's event loop keeps turning, and whether
// the work's progress is up.

#include "testlib/LockWaits.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace longwork {

// How long this thread has waited for a CPU while it could have run, in milliseconds (the
// kernel's scheduler statistics; 0 where it keeps none): time the machine's other work took.
inline qint64 runQueueWaitMs()
{
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = stat.readAll().split(' ');
    return fields.size() >= 2 ? fields.at(1).toLongLong() / 1000000 : 0;
}

// The longest time the event loop went without a turn while it was watched, watched from the
// window's thread. Time the thread spent waiting for a CPU it could have run on is the machine's,
// not the window's: it is left out, so a gap is the thread's own work or its own wait (a statement
// sleeping out a lock), however busy the machine.
class EventLoopGaps : public QObject {
public:
    EventLoopGaps()
    {
        connect(&m_tick, &QTimer::timeout, this, [this] { turn(); });
    }

    bool started() const { return m_since.isValid(); }

    void start()
    {
        m_since.start();
        m_waited = runQueueWaitMs();
        m_tick.start(10);
    }

    void stop()
    {
        if (m_tick.isActive())
            turn();
        m_tick.stop();
    }

    qint64 longestMs = 0;

private:
    void turn()
    {
        const qint64 waited = runQueueWaitMs();
        longestMs = std::max(longestMs, m_since.restart() - (waited - std::exchange(m_waited, waited)));
    }

    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_waited = 0;
};

using testlib::clickCancel;

inline bool progressExists()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QProgressDialog*>(widget))
            return true;
    }
    return false;
}

} // namespace longwork
