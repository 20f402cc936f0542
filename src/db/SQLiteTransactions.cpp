// SQLiteDatabase's transactions: commit (also off the calling thread), roll back, begin, and the
// savepoints of an operation.

#include "db/ProjectFileCheck.h"
#include "db/SQLiteConnection.h"
#include "db/SQLiteDatabase.h"

#include <QAbstractEventDispatcher>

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

bool SQLiteDatabase::commit()
{
    // A check reading the file itself would hold the commit back: it gives way first.
    if (m_check && inTransaction())
        m_check->beforeWrite();
    const std::shared_ptr<SQLiteConnection> connection = m_connection;
    if (connection)
        connection->committing = true;
    const bool committed = finishTransaction("COMMIT");
    if (connection)
        connection->committing = false;
    return committed;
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

void SQLiteDatabase::CommitProgress::giveUp()
{
    m_connection.giveUpWait = true;
}

bool SQLiteDatabase::commit(const CommitWait& wait)
{
    if (!wait || !inTransaction())
        return commit();
    if (m_check)
        m_check->beforeWrite();
    // Only the committer writes it until ended is set; nothing but the connection is shared.
    struct Outcome {
        std::atomic<bool> ended = false;
        int code = SQLITE_OK;
        QString message;
    };
    const auto outcome = std::make_shared<Outcome>();
    QAbstractEventDispatcher* const loop = QAbstractEventDispatcher::instance();
    SQLiteConnection& connection = *m_connection;
    connection.giveUpWait = false;
    connection.lockWaitBegan = -1;
    connection.lockWaitSeen = -1;
    connection.committing = true;
    sqlite3* const db = connection.db;
    m_committer = std::thread([outcome, db, loop] {
        char* message = nullptr;
        outcome->code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, &message);
        if (outcome->code != SQLITE_OK)
            outcome->message = QString::fromUtf8(message ? message : sqlite3_errstr(outcome->code));
        sqlite3_free(message);
        outcome->ended = true;
        // The wait sleeps until an event comes; the joining thread keeps the loop alive till here.
        if (loop)
            loop->wakeUp();
    });
    CommitProgress progress(outcome->ended, connection);
    wait(progress);
    if (m_committer.joinable())
        m_committer.join();
    connection.committing = false;
    if (std::exchange(m_verdictWaits, false) && m_check)
        QMetaObject::invokeMethod(
            m_check.get(), [this] { waitForCheck(); }, Qt::QueuedConnection);
    if (outcome->code == SQLITE_BUSY && connection.giveUpWait) {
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

bool SQLiteDatabase::begin()
{
    if (!isConnected()) {
        setError(SQLITE_MISUSE, QStringLiteral("the database is not connected"));
        return false;
    }
    takeVerdict();
    const int rc = sqlite3_exec(m_connection->db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        recordError(rc);
        return false;
    }
    return true;
}

bool SQLiteDatabase::beginSavepoint(const char* name)
{
    if (!isConnected())
        return false;
    takeVerdict();
    // Opening the transaction first keeps the savepoint's release from committing it.
    if (!inTransaction() && !control("BEGIN"))
        return false;
    return control((QByteArray("SAVEPOINT ") + name).constData());
}

void SQLiteDatabase::endSavepoint(const char* name, bool keep)
{
    if (!inTransaction())
        return; // SQLite has already rolled the whole transaction back
    if (!keep)
        control((QByteArray("ROLLBACK TO ") + name).constData());
    control((QByteArray("RELEASE ") + name).constData());
}
