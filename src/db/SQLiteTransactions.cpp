// SQLiteDatabase's transactions: commit (also off the calling thread), roll back, begin, and the
// savepoints of an operation.

#include "db/ProjectFileCheck.h"
#include "db/SQLiteConnection.h"
#include "db/SQLiteDatabase.h"

#include <QAbstractEventDispatcher>

#include <algorithm>
#include <atomic>
#include <memory>
#include <sqlite3.h>
#include <utility>

bool SQLiteDatabase::finishTransaction(const char* sql)
{
    // An end that comes while a commit runs off this thread comes after it.
    if (m_committer.joinable())
        m_committer.join();
    if (!inTransaction())
        return true;
    const int rc = sqlite3_exec(m_connection->db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        recordError(rc);
        return false;
    }
    return true;
}

namespace {

SQLiteDatabase::CommitWait& installedLockWait()
{
    static SQLiteDatabase::CommitWait wait;
    return wait;
}

} // namespace

void SQLiteDatabase::setLockWait(CommitWait wait)
{
    installedLockWait() = std::move(wait);
}

bool SQLiteDatabase::commit()
{
    return commit(CommitWait());
}

bool SQLiteDatabase::CommitProgress::ended() const
{
    return m_ended;
}

qint64 SQLiteDatabase::CommitProgress::lockWaitMs() const
{
    // The busy handler looks again at least every 100 ms while it waits.
    static constexpr qint64 kStillWaitingMs = 250;
    const qint64 began = m_connection.lockWaitBegan;
    const qint64 seen = m_connection.lockWaitSeen;
    if (m_ended || began < 0 || seen < began || SQLiteConnection::nowMs() - seen > kStillWaitingMs)
        return 0;
    return SQLiteConnection::nowMs() - began;
}

qint64 SQLiteDatabase::CommitProgress::lockWaitLeftMs() const
{
    const qint64 waited = lockWaitMs();
    return waited > 0 ? std::max<qint64>(m_connection.busyTimeoutMs - waited, 0) : 0;
}

void SQLiteDatabase::CommitProgress::giveUp()
{
    m_connection.giveUpWait = true;
}

bool SQLiteDatabase::commit(const CommitWait& wait)
{
    if (!inTransaction())
        return finishTransaction("COMMIT");
    // A check reading the file itself would hold the commit back: it gives way first.
    if (m_check)
        m_check->beforeWrite();
    // Given a wait, a large commit runs off this thread whatever: it takes a while even with the
    // file free.
    return runLocking("COMMIT", wait, static_cast<bool>(wait));
}

bool SQLiteDatabase::runLocking(const char* sql, const CommitWait& given, bool offThreadAnyway)
{
    if (refusedWhileBusyOffThread())
        return false;
    SQLiteConnection& connection = *m_connection;
    sqlite3* const db = connection.db;
    if (!offThreadAnyway) {
        // Tried at once: on this thread a statement that meets another program's lock answers
        // SQLITE_BUSY without waiting, and a begin or a commit that did so may run again.
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return true;
        if (rc != SQLITE_BUSY) {
            recordError(rc);
            return false;
        }
    }
    const CommitWait& wait = given ? given : installedLockWait();
    // Only the thread writes it until ended is set; nothing but the connection is shared.
    struct Outcome {
        std::atomic<bool> ended = false;
        int code = SQLITE_OK;
        QString message;
    };
    const auto outcome = std::make_shared<Outcome>();
    const auto run = [outcome, db, sql] {
        char* message = nullptr;
        outcome->code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (outcome->code != SQLITE_OK)
            outcome->message = QString::fromUtf8(message ? message : sqlite3_errstr(outcome->code));
        sqlite3_free(message);
    };
    connection.giveUpWait = false;
    connection.lockWaitBegan = -1;
    connection.lockWaitSeen = -1;
    connection.lockWaitAllowed = true;
    if (wait) {
        QAbstractEventDispatcher* const loop = QAbstractEventDispatcher::instance();
        m_committer = std::thread([outcome, run, loop] {
            run();
            outcome->ended = true;
            // The wait sleeps until an event comes; the joining thread keeps the loop alive till here.
            if (loop)
                loop->wakeUp();
        });
        CommitProgress progress(outcome->ended, connection, *this);
        wait(progress);
        m_committer.join();
    } else {
        // No wait to turn the event loop: the caller waits, up to the busy time-out.
        run();
    }
    // The wait, its give-up included, ends here: a later write waits afresh.
    connection.lockWaitAllowed = false;
    const bool gaveUp = connection.giveUpWait.exchange(false);
    connection.lockWaitBegan = -1;
    connection.lockWaitSeen = -1;
    if (std::exchange(m_verdictWaits, false) && m_check)
        QMetaObject::invokeMethod(
            m_check.get(), [this] { waitForCheck(); }, Qt::QueuedConnection);
    if (wait && m_onBackOnThread)
        m_onBackOnThread();
    if (outcome->code == SQLITE_BUSY && gaveUp) {
        setError(SQLITE_INTERRUPT, QStringLiteral("the wait for another program's lock was given up"));
        return false;
    }
    if (outcome->code != SQLITE_OK) {
        setError(outcome->code, outcome->message);
        return false;
    }
    return true;
}

bool SQLiteDatabase::rollback()
{
    return finishTransaction("ROLLBACK");
}

const char* SQLiteDatabase::beginStatement() const
{
    // A connection that refuses writes can't take the write lock: its transaction takes none.
    return m_readOnly ? "BEGIN" : "BEGIN IMMEDIATE";
}

bool SQLiteDatabase::begin(const CommitWait& wait)
{
    if (!isConnected()) {
        setError(SQLITE_MISUSE, QStringLiteral("the database is not connected"));
        return false;
    }
    takeVerdict();
    return runLocking(beginStatement(), wait);
}

bool SQLiteDatabase::beginSavepoint(const char* name)
{
    if (!isConnected())
        return false;
    takeVerdict();
    // Opening the transaction first keeps the savepoint's release from committing it.
    if (!inTransaction() && !begin())
        return false;
    return controlKept(QLatin1String("SAVEPOINT ") + QLatin1String(name));
}

void SQLiteDatabase::endSavepoint(const char* name, bool keep)
{
    if (!inTransaction())
        return; // SQLite has already rolled the whole transaction back
    if (!keep)
        controlKept(QLatin1String("ROLLBACK TO ") + QLatin1String(name));
    controlKept(QLatin1String("RELEASE ") + QLatin1String(name));
}

bool SQLiteDatabase::controlKept(const QString& sql)
{
    // An import takes a savepoint for each of its keywords: prepared once, not at every one.
    sqlite3_stmt* statement = m_connection->takeIdle(sql);
    if (!statement
        && sqlite3_prepare_v3(m_connection->db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &statement,
                              nullptr)
            != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    const bool ok = sqlite3_step(statement) == SQLITE_DONE;
    m_connection->giveBack(statement, sql);
    return ok;
}
