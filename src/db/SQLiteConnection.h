#pragma once
// The connection behind SQLiteDatabase, shared by its record sets; for the layer's own files only.

#include "db/SQLiteDatabase.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QString>

#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <utility>

// The connection and the prepared statements kept for reuse. Record sets share it, so a record set
// that outlives close() still finalizes its statement safely (sqlite3_close_v2 waits for it).
struct SQLiteConnection {
    sqlite3* db = nullptr;
    // Tells this connection's change marks from those of every other one in the process.
    quint64 serial = nextSerial();
    // Prepared statements not in use, by their SQL text; values are always bound, so the texts
    // repeat and preparing them once pays off on bulk work.
    QHash<QString, sqlite3_stmt*> idle;
    // The statement given back last, kept beside idle: bulk work runs one statement row after row,
    // and finding it by its text's identity spares hashing that text twice a row.
    sqlite3_stmt* last = nullptr;
    QString lastKey;

    static constexpr int kMaxIdle = 64;

    // The time limit in force, and whether it stopped a statement.
    QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    bool stopped = false;

    // How long a statement waits for another program's lock, timed from its first meeting.
    int busyTimeoutMs = SQLiteDatabase::kDefaultBusyTimeoutMs;

    // The statement running now may wait for another program's lock: a commit, or the begin that
    // takes the write lock, run where a wait holds no window (on a thread of their own while the
    // connection's thread turns its event loop). Any other statement answers at once.
    std::atomic<bool> lockWaitAllowed = false;
    // The file is being opened, before any window shows it: every statement may wait.
    std::atomic<bool> opening = false;
    // The lock wait of the statement waiting now: when it began, timing the busy time-out, and
    // when it last went on waiting (steady clock, ms; -1 when none); the thread that turns the
    // event loop meanwhile reads them, and tells whether the user has given the wait up. All
    // three belong to one wait and end with it.
    std::atomic<qint64> lockWaitBegan = -1;
    std::atomic<qint64> lockWaitSeen = -1;
    std::atomic<bool> giveUpWait = false;

    // Counts the reads that met another program's lock, or the connection busy off this thread:
    // a read that answered "not now", not "none". Only the connection's thread reads and counts.
    quint64 readsMetLock = 0;

    // The steady clock the lock wait is timed on, in milliseconds.
    static qint64 nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    static quint64 nextSerial()
    {
        static std::atomic<quint64> last{0};
        return ++last;
    }

    // The idle statement of that text, taken out of the cache; null when there is none.
    sqlite3_stmt* takeIdle(const QString& sql)
    {
        if (last && ((sql.constData() == lastKey.constData() && sql.size() == lastKey.size()) || sql == lastKey))
            return std::exchange(last, nullptr);
        return idle.take(sql);
    }

    void close()
    {
        sqlite3_finalize(std::exchange(last, nullptr));
        for (sqlite3_stmt* statement : std::as_const(idle))
            sqlite3_finalize(statement);
        idle.clear();
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    }

    // Takes a statement back after use: reset for the next run and kept, or finalized.
    void giveBack(sqlite3_stmt* statement, const QString& cacheKey)
    {
        if (!statement)
            return;
        if (!db || cacheKey.isEmpty()) {
            sqlite3_finalize(statement);
            return;
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        // The one given back before makes room: kept with the others, unless one of its text is.
        if (last) {
            if (idle.size() < kMaxIdle && !idle.contains(lastKey))
                idle.insert(lastKey, last);
            else
                sqlite3_finalize(last);
        }
        last = statement;
        lastKey = cacheKey;
    }

    ~SQLiteConnection() { close(); }
};
