#pragma once
// Another program holding the project file while a change of the user's waits for it, each way
// the wait can end: the file free from the start, held and let go after 400 ms (the wait seen
// out), held and the wait cancelled as the user does, or held past the busy time-out (given up).

#include "db/SQLiteDatabase.h"
#include "testlib/LockWaits.h"
#include "testlib/OtherProgram.h"

#include <QList>
#include <QTimer>

#include <utility>

namespace testlib {

enum class Hold { Free, WaitedFor, Cancelled, GivenUp };

// Every way, with its name for a test's row.
inline QList<std::pair<Hold, const char*>> allHolds()
{
    return {{Hold::Free, "the file free"},
            {Hold::WaitedFor, "held, waited for"},
            {Hold::Cancelled, "held, cancelled"},
            {Hold::GivenUp, "held, given up"}};
}

class FileHold {
public:
    FileHold(SQLiteDatabase& connection, const QString& file, Hold hold)
        : m_other(file, hold == Hold::Free ? nullptr : "BEGIN IMMEDIATE")
        , m_waits(hold == Hold::Cancelled)
    {
        connection.setBusyTimeout(hold == Hold::GivenUp ? 300 : 20000);
        m_letGo.setSingleShot(true);
        QObject::connect(&m_letGo, &QTimer::timeout, [this] { m_other.letGo(); });
        if (hold == Hold::WaitedFor)
            m_letGo.start(400);
    }

    bool holds() const { return m_other.holds(); }
    void letGo() { m_other.letGo(); }
    // Whether a change that waited for the file under the hold was kept.
    static bool keeps(Hold hold) { return hold == Hold::Free || hold == Hold::WaitedFor; }

private:
    OtherProgram m_other;
    LockWaits m_waits;
    QTimer m_letGo;
};

} // namespace testlib
