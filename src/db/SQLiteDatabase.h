#pragma once
// Our own small layer over the sqlite3 C library: one connection to one file, statements with bound
// parameters, record sets read by position, and the error state of the last operation.
//
// Writes stay pending until commit(): the first write after a commit begins a transaction, and a
// BEGIN issued while one is open is taken as already done. VACUUM commits what is pending first,
// since SQLite can't vacuum inside a transaction.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

struct sqlite3_stmt;

struct SQLiteConnection;

// Values bound to the "?" placeholders of a statement, in order. A null QVariant binds NULL.
using SqlParams = QList<QVariant>;

// A database record for insertRecord: column names with their values, in order.
using DatabaseRecord = QList<QPair<QString, QVariant>>;

// The rows of a select, stepped one at a time. Fields are counted from 1.
class RecordSet {
public:
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    bool atEnd() const { return m_atEnd; }
    // A row that can't be read (a damaged file) ends the rows and is recorded: the rows seen
    // before it are not all of them.
    void moveNext();
    bool failed() const { return m_errorCode != 0; }
    int errorCode() const { return m_errorCode; }
    QString errorMessage() const { return m_errorMessage; }
    int fieldCount() const;
    // The field number (from 1, as text() and the others take it) of the column of that name,
    // letter case ignored; 0 when there is none.
    int fieldIndex(const QString& name) const;

    bool isNull(int field) const;
    // NULL reads as empty text; a real number as its shortest round-trip form.
    QString text(int field) const;
    // The field's text as stored, UTF-8, without a copy: valid until moveNext (or the next call).
    // NULL reads as empty; a real number as text() gives it.
    QByteArrayView utf8(int field) const;
    qint64 int64(int field) const;
    // Integer as qint64, real as double, text as QString, blob as QByteArray, NULL as QVariant().
    QVariant value(int field) const;

private:
    friend class SQLiteDatabase;
    RecordSet(std::shared_ptr<SQLiteConnection> connection, sqlite3_stmt* statement, QString cacheKey);
    void finishRows();

    std::shared_ptr<SQLiteConnection> m_connection;
    sqlite3_stmt* m_statement;
    QString m_cacheKey;
    bool m_atEnd = false;
    int m_errorCode = 0;
    QString m_errorMessage;
    // utf8()'s text of a real number.
    mutable QByteArray m_realText;
};

class ProjectFileCheck;

class SQLiteDatabase {
public:
    SQLiteDatabase();
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    void setDatabaseFile(const QString& path) { m_file = path; }
    QString databaseFile() const { return m_file; }
    void setDatabaseName(const QString& name) { m_name = name; }
    QString databaseName() const { return m_name; }
    // Whether the file is the program's own project file, not another product's: a wait for its
    // lock names the file it waits for.
    void setProjectFile(bool projectFile) { m_projectFile = projectFile; }
    bool projectFile() const { return m_projectFile; }

    // Makes an empty database file and connects to it.
    bool createDatabaseFile();
    // Connects to the existing file; a file that is not a database fails at once with code 26.
    // Connecting while connected keeps the connection and what is pending on it.
    bool connect();
    bool isConnected() const;
    void close();

    // How long a write waits for another program's lock on the file before it fails with
    // SQLITE_BUSY. Only the statements that take or need the file's write lock wait (the begin of
    // a write transaction, its commit), and never on this thread while a wait turns its event
    // loop: any other statement that meets a lock answers at once, a read then tried again later.
    // Inside a write transaction the pages SQLite would write into the file before its commit
    // stay in memory while the file is locked.
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    void setBusyTimeout(int milliseconds);
    // While the file is being opened, before any window shows it, every statement waits for
    // another program's lock up to the busy time-out: a brief lock at the open is waited out
    // rather than taken as the file in use.
    void setOpening(bool opening);

    // While it lives, a statement still stepping when the time has passed is stopped: a select
    // then answers none and a record set ends early. For statements that may never end, such as
    // a query another program stored. Needs a connection; one at a time.
    class TimeLimit {
    public:
        TimeLimit(SQLiteDatabase& database, int milliseconds);
        ~TimeLimit();
        TimeLimit(const TimeLimit&) = delete;
        TimeLimit& operator=(const TimeLimit&) = delete;
        // Whether a statement was stopped.
        bool Stopped() const;

    private:
        std::shared_ptr<SQLiteConnection> m_connection;
    };

    // While it lives, the connection's statements may call name(text), which answers what change
    // makes of the text (a NULL given as the empty text): one statement then changes many rows,
    // SQLite reading and writing each itself. Needs a connection; used on the connection's thread.
    class TextFunction {
    public:
        TextFunction(SQLiteDatabase& database, const char* name, std::function<QString(const QString&)> change);
        ~TextFunction();
        TextFunction(const TextFunction&) = delete;
        TextFunction& operator=(const TextFunction&) = delete;

    private:
        std::shared_ptr<SQLiteConnection> m_connection;
        QByteArray m_name;
        std::function<QString(const QString&)> m_change;
    };

    // A read-only connection can change no file, whatever statement it is given: it is opened
    // with SQLite's read-only open. Reaches the connection at once when there is one (a file
    // found damaged takes no more writes).
    void setReadOnly(bool readOnly);
    bool readOnly() const { return m_readOnly; }
    // SQLite's own answer whether the connection may write the file: not when it was opened
    // read-only, nor when the file's header asks for a newer writer than this SQLite.
    bool sqliteReadOnly() const;
    int busyTimeout() const { return m_busyTimeoutMs; }

    // Runs one statement; false on error (see errorCode/errorMessage).
    bool execute(const QString& sql, const SqlParams& params = {});
    // Runs one query; none on error.
    std::unique_ptr<RecordSet> select(const QString& sql, const SqlParams& params = {});

    // Commit and roll back what is pending; nothing pending is no error. They record an error
    // only when they fail, so the error of the statement before stays readable.
    bool commit();
    bool rollback();
    // A commit running off this thread, as the wait that turns this thread's event loop meanwhile
    // sees it.
    class CommitProgress {
    public:
        bool ended() const;
        // How long the commit has been waiting for another program's lock on the file; 0 while it
        // is not waiting (it has the lock, or has not met one).
        qint64 lockWaitMs() const;
        // How long the commit goes on waiting for that lock before it gives up; 0 while it is
        // not waiting.
        qint64 lockWaitLeftMs() const;
        // The user gives the wait for the lock up: the commit then fails with SQLITE_INTERRUPT
        // and the transaction stays for the caller to undo. Too late once the commit has the lock.
        void giveUp();
        // The file whose lock it waits for, and whether it is the project file.
        QString file() const { return m_database.databaseFile(); }
        bool projectFile() const { return m_database.projectFile(); }

    private:
        friend class SQLiteDatabase;
        CommitProgress(const std::atomic<bool>& ended, SQLiteConnection& connection, const SQLiteDatabase& database)
            : m_ended(ended)
            , m_connection(connection)
            , m_database(database)
        {
        }
        const std::atomic<bool>& m_ended;
        SQLiteConnection& m_connection;
        const SQLiteDatabase& m_database;
    };
    // Turns this thread's event loop until the commit (or the wait for the write lock) has
    // ended; the caller's modality keeps the user's input away meanwhile.
    using CommitWait = std::function<void(CommitProgress& commit)>;
    // The wait for a write that meets another program's lock and was given no wait of its own (a
    // single write and its commit, a unit begun without one): the write then waits for the lock
    // on a thread of its own while this wait turns the event loop. The application installs one
    // that shows a modal progress with Cancel; with none, the write waits where it runs.
    static void setLockWait(CommitWait wait);
    // A statement of the connection runs on a thread of its own now: until it has ended, every
    // statement of this thread answers SQLITE_BUSY at once, without touching the connection.
    bool busyOffThread() const { return m_committer.joinable(); }
    // Called on this thread once a statement that ran off it has ended.
    void setOnBackOnThread(std::function<void()> onBack) { m_onBackOnThread = std::move(onBack); }
    // The same commit, run on a thread of its own while wait turns this thread's event loop, so a
    // large one, or one that waits for another program's lock, doesn't stop the windows; it
    // returns once the commit has ended (at once without a wait). Meanwhile this thread must not
    // use the connection: a statement would wait for the commit on SQLite's lock (cDB's units
    // keep every read of the window's behind their gate). A verdict of the file check that comes
    // meanwhile is delivered after.
    bool commit(const CommitWait& wait);

    // Connects as connect() does, to another program's file opened while windows show: its first read takes the
    // file's read lock, and where that program holds the file it waits for it on a thread of its
    // own behind wait (else the installed one) until the file is free, the user gives the wait up
    // (SQLITE_INTERRUPT) or the busy time-out has passed; then no connection is left. Once
    // connected, the read lock is held in a read transaction, so the open's own reads meet no
    // lock, until endTransaction.
    bool connectHoldingRead(const CommitWait& wait);
    // Ends the transaction, a read one included, keeping nothing of it.
    void endTransaction() { rollback(); }
    // SQLite's own answer whether a transaction is open: after some failed statements (a full
    // disk, say) it has rolled the whole transaction back.
    bool inTransaction() const;
    // Begins a write transaction, taking the file's write lock first: where another program holds
    // the file, it waits behind wait (or the installed one) until the file is free, the user gives
    // the wait up (SQLITE_INTERRUPT) or the busy time-out has passed. False, with the error
    // recorded, when it can't; no transaction is open then. A read-only connection begins a
    // plain transaction, which takes no lock until a write that it refuses.
    bool begin(const CommitWait& wait = {});
    // A savepoint of that name inside the transaction, which it begins when none is open, so a
    // failure can undo just the statements after it. keep releases it; not keep rolls back to it,
    // then releases it. These never touch the recorded error.
    bool beginSavepoint(const char* name);
    void endSavepoint(const char* name, bool keep);

    // The file's consistency as far as its header tells, at once: empty when it holds together,
    // else what is wrong (a file cut short, bytes that hold no database).
    QString headerDamage();
    // Starts the check of the whole file (ProjectFileCheck): once the event loop runs, off this
    // thread, on a copy of the file read through this connection (on the file itself where no
    // copy fits). A write on a small file waits for its verdict; on a large file writes go on
    // beside it and never meet its lock for longer than one short step of the copy. When the file fails, the
    // connection takes no more writes and onDamaged gets the check's report, once, on this
    // thread: from the event loop, or from a write that finds the verdict already there. A check
    // that could not run gives onUnchecked its reason instead. Closing stops it.
    void startCheck(std::function<void(const QString&)> onDamaged,
                    std::function<void(const QString&)> onUnchecked = {});
    // Waits for the check while it runs, beginning it first when it has not begun; what it found
    // wrong, or empty when the file passed, when the check has no verdict (the file locked by
    // another program) or when none was started.
    QString waitForCheck();
    // Runs write once the file has passed its check (or the check could not run): at once on a
    // small file, whose writes wait for the verdict anyway, and where there is no check; on a
    // large file whose check goes on, from the event loop when its verdict comes. Dropped when
    // the file is damaged or the connection closes first. For writes no one waits for.
    void afterVerdict(std::function<void()> write);
    // The check started at open, if any: for tests, and to take a verdict already there.
    const ProjectFileCheck* fileCheck() const { return m_check.get(); }

    bool error() const { return m_errorCode != 0; }
    // True when the recorded error came from reading the rows of a select, not from preparing it.
    bool readError() const { return m_readError; }
    // True when the recorded error came from preparing the statement: the file's schema lacks
    // what it names, say.
    bool prepareError() const { return m_prepareError; }
    int errorCode() const { return m_errorCode; }
    QString errorMessage() const { return m_errorMessage; }
    // How many selects and record sets of this connection met another program's lock (or the
    // connection busy off this thread) so far: what they answered was "not now", not "none".
    quint64 readsMetLock() const;

    qint64 lastRowId() const;
    // The rows the last statement inserted, changed or deleted: 0 after an INSERT that stored
    // nothing without an error (a trigger's RAISE(IGNORE), a conflict clause of IGNORE).
    qint64 changes() const;
    // The rows the connection's statements have inserted, changed or deleted so far, a failed
    // statement's that SQLite kept (a conflict clause of FAIL) included.
    qint64 totalChanges() const;
    // Where the file's writes have got to: equal marks of one database mean nothing was inserted,
    // changed or deleted through the connection in between, and no other connection committed to
    // the file (a connection opened anew never repeats the mark of another). Lets a window tell
    // whether what it shows may have gone stale.
    struct ChangeMark {
        quint64 connection = 0;
        qint64 changes = 0;
        qint64 othersCommits = 0;
        bool operator==(const ChangeMark&) const = default;
    };
    ChangeMark changeMark() const;

    bool insertRecord(const QString& table, const DatabaseRecord& record);

    // First column: a table's name.
    std::unique_ptr<RecordSet> tableSchema();
    // First column: a column's name; no rows for a table that does not exist.
    std::unique_ptr<RecordSet> fieldSchema(const QString& table);

    // The declared type and the collation of a table's column as the file's schema gives them
    // (an empty type where none is declared; "BINARY" where no collation is); false when the
    // file has no such column or its schema can't be read now.
    bool columnDeclaration(const QString& table, const QString& column, QString* declaredType, QString* collation);

    static QString quoteIdentifier(const QString& name);
    // Whether code is SQLite's for a file held by another connection: busy, or a table locked.
    static bool isLockCode(int code);

private:
    // Opens the connection; unless told not to, it reads at once, which tells a file that is not a
    // database (and one that another program holds).
    bool open(int flags, bool readNow = true);
    bool control(const char* sql);
    // The same for a statement run again and again (a savepoint's): its prepared form is kept.
    bool controlKept(const QString& sql);
    bool finishTransaction(const char* sql);
    // Runs sql, a statement that takes or needs the file's write lock (a begin, a commit): at once
    // on this thread when no other program holds the file (always off it with offThreadAnyway),
    // else on a thread of its own, which waits for the lock, while wait turns this thread's event
    // loop. The give-up and the lock wait end with it.
    bool runLocking(const char* sql, const CommitWait& wait, bool offThreadAnyway = false);
    // Records that the connection is the statement's that runs off this thread, when it is: a
    // statement here would wait for it as long.
    bool refusedWhileBusyOffThread();
    const char* beginStatement() const;
    sqlite3_stmt* acquire(const QString& sql, QString* cacheKey);
    void release(sqlite3_stmt* statement, const QString& cacheKey);
    bool bind(sqlite3_stmt* statement, const SqlParams& params);
    // keyword: the statement's first word, upper-cased.
    bool beginWriteIfNeeded(sqlite3_stmt* statement, QStringView keyword);
    void recordError(int code);
    void setError(int code, const QString& message);
    void clearError();
    // Before a write: a verdict of damage already there is taken; on a small file the write
    // waits for the verdict first.
    void takeVerdict();

    QString m_file;
    QString m_name;
    std::shared_ptr<SQLiteConnection> m_connection;
    int m_errorCode = 0;
    QString m_errorMessage;
    bool m_readError = false;
    bool m_prepareError = false;
    std::unique_ptr<ProjectFileCheck> m_check;
    std::function<void(const QString&)> m_onDamaged;
    std::function<void(const QString&)> m_onUnchecked;
    bool m_damageTold = false;
    std::vector<std::function<void()>> m_afterVerdict;
    // The off-thread commit; close() waits for it.
    std::thread m_committer;
    // A verdict came while committing.
    bool m_verdictWaits = false;
    std::function<void()> m_onBackOnThread;
    int m_busyTimeoutMs = kDefaultBusyTimeoutMs;
    bool m_readOnly = false;
    bool m_opening = false;
    bool m_projectFile = false;
};
