#pragma once
// The base of every database object: one SQLite file behind our SQLiteDatabase layer, its
// `options` table held in memory, the last error code, and the database errors shown to the user.
//
// Events (protected virtuals whose default calls the public handler):
//   CreateTables   - a new file was created and connected, before its options table exists
//   VersionUpdated - an existing file's stored "version" differs from the application's
//   SetFileType    - right after WriteDB's commit

#include "db/SQLiteDatabase.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QObject;

// Column name and declared type, in the order the columns are made.
using ColumnDefinitions = QList<QPair<QString, QString>>;

class cDB {
public:
    cDB() = default;
    virtual ~cDB();
    cDB(const cDB&) = delete;
    cDB& operator=(const cDB&) = delete;

    // The connection; absent until NewDB makes one. Public so callers can quote its error message.
    std::unique_ptr<SQLiteDatabase> LinksDb;
    // 0: no error; -1: creating the file failed; otherwise SQLite's code of the last recorded error.
    int LastErrorCode = 0;
    QString DataBaseFile;
    // When true, WriteOptionsToDB writes nothing.
    bool PreventDBWriting = false;
    // When true, the file form of NewDB opens the file read-only: nothing sent to it can change
    // it. Set PreventDBWriting too, since the options can't be written back either.
    bool ReadOnly = false;

    // Whether an existing project file is checked through at open (off the main thread); a
    // benchmark turns it off to time the open without it.
    static inline bool CheckAtOpen = true;

    std::function<void()> onCreateTables;
    std::function<void()> onVersionUpdated;
    std::function<void()> onSetFileType;

    static QString kDBError();
    // Shown when the file is closed with changes that could not be committed.
    static QString kUnsavedChanges();
    // Shown, with what was skipped, when the file took an INSERT without an error but stored no
    // row of it (RowStored), and the same for an UPDATE and a DELETE that changed no row of what
    // they were to reach while the file still holds it (WriteReached).
    static QString kRowSkipped();
    static QString kChangeSkipped();
    static QString kDeleteSkipped();
    // The same for the rewrite of the options (%1 the option's key): none of them is changed.
    static QString kOptionsSkipped();
    // Shown, with the file's path, when a project file fails its check at open.
    static QString kDamagedFile();
    // Shown, with the file's path, when a project file is too damaged to be opened at all.
    static QString kUnreadableFile();
    // Shown when a project file is opened read-only because its folder (with the file's path and
    // the folder's) or the file itself (with the file's path) can't be written.
    static QString kFolderNotWritable();
    static QString kFileNotWritable();
    // Shown, with the file's path, when SQLite itself opens the project file for reading only.
    static QString kSQLiteReadOnly();
    // Shown, with the file's path, when another program holds the project file past the wait.
    static QString kFileInUse();
    // Shown, with the file's path, when work could not be committed because another program
    // held the project file past the wait: it has been undone.
    static QString kNotKeptFileInUse();
    // The same for another product's file, which is not the project file.
    static QString kNotKeptOtherFileInUse();
    // Shown, with the file's path, when another product's file could not be opened since that
    // product held it past the wait.
    static QString kNotOpenedOtherFileInUse();
    // Shown, with the file's path, when a list could not be read whole because another program
    // held the project file.
    static QString kNotReadFileInUse();
    // Shown, with the file's path, when a command is refused at once, without a wait, because
    // another program holds the project file (or, the second, another product's file).
    static QString kNothingChangedFileInUse();
    static QString kNothingChangedOtherFileInUse();
    // Shown when a change arrives while other work of the program holds the project file: the
    // change is not kept.
    static QString kNotKeptOtherWork();
    // Ends the last message of an open at start-up that failed: the program can't go on without
    // its project file.
    static QString kApplicationQuits();
    // Shown once, with the file's path and the reason, when the check of a project file could not
    // run at all: whether it is damaged is not known, and the file goes on taking changes.
    static QString kFileUnchecked();
    // Shown, with the file's path, once per command when a write to a read-only project file is
    // refused.
    static QString kChangeRefused();
    // The line, with the file's path, that names the project file in the other errors at open.
    static QString kProjectFileNamed();

    // True when the project file is open read-only, the user then told as a refused write tells
    // it (once per command): a command that would only write asks first, so that nothing is asked
    // or fetched whose result can't be saved.
    bool refusesWrites();
    // Whether the project file is open read-only, asked without telling the user: for work that
    // was not asked for and would only store (an automatic fetch), which then does not start.
    bool isReadOnlyProject() const;
    // A read that fails is told once, not again when it is tried again on later turns (a list
    // read in steps): a command the user gives calls this before its own reads, so that their
    // failure is told, each time.
    void tellNextReadFailure() { m_readErrorShown = false; }

    // Stores value under key in memory when both are non-empty.
    virtual void AddOption(const QString& key, const QString& value);
    virtual void CloseDB();
    // Opens the file called name in folder, or creates it.
    virtual void NewDB(const QString& name, const QString& folder);
    virtual void DBConnect();
    // Records the database's error code and shows the error box when it reports an error. The
    // text is not used.
    virtual void DisplayError(const QString& unused = QString());
    virtual QString GetOption(const QString& key) const;
    // Opens an existing file only; does nothing for a missing file.
    virtual void NewDB(const QString& file);
    // The same, for another product's file opened while windows show: where that product holds
    // the file, the open waits for it behind wait (the work's progress; else the installed one),
    // the window answering meanwhile. A wait the user gives up leaves no connection and
    // LastErrorCode kWaitGivenUp, told nothing; one that outlasts the busy time-out is told.
    void NewDB(const QString& file, const SQLiteDatabase::CommitWait& wait);
    // SQLite's code of a wait for another program's lock that the user gave up.
    static constexpr int kWaitGivenUp = 9;
    virtual void ReadOptionsFromDB();
    virtual void WriteOptionsToDB();
    // Outside values go in params, bound to the statement's "?" placeholders.
    virtual void SQLExecute(const QString& sql, const SqlParams& params = {});
    // None on error. Records no error; shows one only when the rows could not be read (a damaged
    // file), not when the statement itself fails.
    virtual std::unique_ptr<RecordSet> SQLSelect(const QString& sql, const SqlParams& params = {});
    virtual void WriteDB();
    virtual void InsertRecord(const QString& table, const DatabaseRecord& record);
    virtual qint64 LastRowID() const;
    // Where the writes through the connection have got to (see SQLiteDatabase::ChangeMark).
    SQLiteDatabase::ChangeMark changeMark() const;
    virtual void MSGError(const QString& title, const QString& message);
    // Runs once at release: WriteOptionsToDB, then CloseDB.
    virtual void Destructor();
    virtual void SaveDB();
    virtual bool DatabaseExists() const;
    // Commits what is pending. When the commit fails (another program holding a lock on the file
    // past the wait, a full disk) the changes are undone, so no transaction or lock outlives
    // them; then the error is recorded and shown (nothing when the user gave the wait for the
    // file up), and the answer is false. Inside a unit of work it only answers true: the
    // unit's end commits, and a write from elsewhere never ends the unit.
    virtual bool CommitDB();
    virtual QString GetNewDBRef() const;
    // One field of the first row whose key column equals keyValue; QVariant() when none.
    virtual QVariant GetFieldFromTable(const QString& table, const QString& field, const QString& keyColumn,
                                       const QString& keyValue);
    virtual bool CreateTable(const QString& table, const ColumnDefinitions& columns);
    virtual bool HasTable(const QString& table);
    virtual bool HasColumnForTable(const QString& table, const QString& column);
    virtual QString GetTableAsCSV(const QString& table);
    virtual void AddColumnToTable(const QString& table, const QString& column, const QString& type);
    virtual void BeginTransaction();
    virtual void RollBackDB();
    // Makes the folder name in the application-support folder and opens the database name in it;
    // shows a message and quits the application when that is impossible.
    virtual void CreateSupportDB(const QString& name);
    // The same without messages; true when the database is open.
    virtual bool CreateDBinApplicationSupport(const QString& folderName, const QString& fileName);
    virtual bool VacuumDB();

    // Units of work. This object owns its connection's transaction: a unit (an import, a bulk
    // change, a reply's store) is the transaction, from BeginUnit to FinishUnit, and may span
    // several turns of the event loop. The unit's own writes join it; the commits of the
    // operations inside it wait for its end. While the unit's code has handed a turn to the event
    // loop (UnitYield), a write from elsewhere never joins, commits or ends it: WhenFree queues it
    // to run as its own transaction once the unit has ended, and any other write is refused.
    //
    // Commits what is pending first, then begins; false when a unit is open already (other work
    // holding the file meanwhile refuses it, told), there is no connection, or that commit or the
    // begin failed (shown).
    //
    // The unit takes the file's write lock at its begin: where another program holds the file, the
    // begin waits for it behind wait (the work's progress; else the installed one), the window
    // answering meanwhile. A wait the user gives up, or one that outlasts the busy time-out (told
    // that nothing was kept), begins nothing.
    bool BeginUnit(const SQLiteDatabase::CommitWait& wait = {});
    // keep: commits the unit; when the commit fails (shown), or the file is known to be damaged
    // (told that the work was not kept), the unit is undone. Not keep: undoes it. Either way the
    // transaction is over and no lock is held; then the writes that waited run, each as its own
    // transaction. True when the unit was committed.
    //
    // Given a wait (the work's modal progress turning the event loop), the commit runs off this
    // thread meanwhile and FinishUnit returns once it has ended; writes that arrive meanwhile
    // come from elsewhere, as while the unit yields.
    bool FinishUnit(bool keep, const SQLiteDatabase::CommitWait& wait = {});
    bool InUnit() const { return m_unit != Unit::None; }
    // The last write was refused by another program's lock, and the user told so (or the user
    // gave its wait up): the work's own message need not say again that nothing was kept.
    bool RefusedByLock() const;
    // One try at the reads a window makes at once. A read that meets another program's lock (or
    // the connection busy with a statement off this thread) answers at once, with no rows: not
    // "none" but "not now". MetLock tells whether a read made while the try lived answered so;
    // then nothing read in it is the file's answer, and its caller reads again on a later turn
    // (ReadAgainLater) or, for the user's command, says that the file is in use (TellFileInUse)
    // rather than act on what it read.
    class ReadTry {
    public:
        explicit ReadTry(const cDB& db);
        bool MetLock() const;

    private:
        const cDB& m_db;
        const SQLiteDatabase* m_connection;
        quint64 m_metBefore;
    };
    // What a read answered: the file's rows, that it holds none, that it can't say now (another
    // program's lock, or the connection busy with a statement off this thread), or that it failed
    // (told). Only the first two are the file's answer: a look-up that can't say is never "none".
    enum class ReadAnswer { Rows, None, NotNow, Failed };
    struct Lookup {
        ReadAnswer answer = ReadAnswer::Failed;
        // The first column of the first row; null unless there were rows.
        QVariant value;
        bool found() const { return answer == ReadAnswer::Rows; }
        bool answered() const { return answer == ReadAnswer::Rows || answer == ReadAnswer::None; }
    };
    // The first field of the first row of a select, with what the read answered.
    Lookup LookUp(const QString& sql, const SqlParams& params = {});
    // Runs read on a later turn of the event loop, while context lives.
    static void ReadAgainLater(QObject* context, std::function<void()> read);
    static constexpr int kReadAgainMs = 100;
    // Tells the user that the command was refused at once, nothing changed, since another program
    // holds the file.
    void TellFileInUse();
    // While one lives (a work's progress is up), what the layer says of work that another
    // program's lock, or other work, kept from being stored waits, and is said once the last has
    // been released: a work's own message comes after its progress is gone.
    class MessagesAfterWork {
    public:
        MessagesAfterWork();
        ~MessagesAfterWork();
        MessagesAfterWork(const MessagesAfterWork&) = delete;
        MessagesAfterWork& operator=(const MessagesAfterWork&) = delete;
        // The work's progress has gone: what waited is said now, when no other hold lives.
        void release();
        // Runs then at once when no work's progress is up; else on a turn of the event loop after
        // the last has been released. A work tells the other windows what the user changed right
        // after its progress goes, in the same turn: what a window would make of the file's answer
        // meanwhile (a keyword no longer as it showed) is made of it once it has heard.
        static void afterWork(std::function<void()> then);

    private:
        friend class cDB;
        bool m_holding = true;
        static inline int s_holds = 0;
        // Texts with their details.
        static inline QList<QPair<QString, QString>> s_waiting;
        static inline QList<std::function<void()>> s_afterWork;
    };
    // While one lives (a work of many writes), the database's errors of its writes are not shown
    // as they come: the first one's words are kept, for the work to tell with what it kept and what
    // the file refused (take). Words not taken are said as it goes, once the file is free. A
    // refusal by another program's lock is told in its own words, once.
    class ErrorsHeld {
    public:
        explicit ErrorsHeld(cDB& db);
        // The same, and (holdLockRefusal) a refusal by another program's lock is held too, its
        // words the first error's: for a work that tells the file in use with what it kept.
        ErrorsHeld(cDB& db, bool holdLockRefusal);
        ~ErrorsHeld();
        ErrorsHeld(const ErrorsHeld&) = delete;
        ErrorsHeld& operator=(const ErrorsHeld&) = delete;
        // The first error's words, empty when none came; taken, they are not said at the end, and
        // the next error's words are held. An inner one (inside another that lives) leaves them
        // to the outer.
        QString take();

    private:
        cDB& m_db;
        bool m_outer;
    };

    // Whether the steps of a write of many may go on after one failed: its transaction still
    // stands (SQLite may have rolled it back whole) and the file still takes writes.
    bool StepsGoOn();
    // While it lives, the open unit's code waits for the event loop: writes that arrive meanwhile
    // come from elsewhere.
    class UnitYield {
    public:
        explicit UnitYield(cDB& db);
        ~UnitYield();
        UnitYield(const UnitYield&) = delete;
        UnitYield& operator=(const UnitYield&) = delete;

    private:
        cDB& m_db;
        bool m_yielded = false;
        quint64 m_unit = 0;
    };
    // The same for a unit whose code leaves the stack between its steps (a store in slices): from
    // YieldUnit to ResumeUnit, writes come from elsewhere.
    void YieldUnit();
    void ResumeUnit();
    // Runs write now when no unit is open or the unit's own code is running; otherwise once the
    // unit has ended, as its own transaction. Writes that wait run in the order they came.
    void WhenFree(std::function<void()> write);
    // Whether a write now would come from elsewhere into an open unit (or one being committed).
    // A write waiting off this thread for the file's lock counts as such a unit.
    bool UnitWaits() const
    {
        return m_unit == Unit::Yielded || m_unit == Unit::Ending || (LinksDb && LinksDb->busyOffThread());
    }

    // The gate for reads on this thread. While a statement runs off it (a unit's commit, or a
    // write waiting for another program's lock), the connection is that statement's: a read would
    // wait inside SQLite until it ends, and the window with it. Every read the windows make that
    // may come meanwhile (a fill's step, a badge's count, an activation, a reply) passes here:
    // ReadsWait() tells whether it must wait; WhenReadable(read) runs read now, or on a turn of
    // the event loop once that statement has ended, when the work it belongs to has gone on.
    // The state is the connection's alone (SQLiteDatabase::busyOffThread).
    bool ReadsWait() const { return LinksDb && LinksDb->busyOffThread(); }
    void WhenReadable(std::function<void()> read);
    // Runs then once the reads WhenReadable put off have run, on their later turn of the event
    // loop; at once when none waits. What a window does on rows it just listed (an editor opened
    // on a new row) then comes after a read that lists them again, not before it.
    void AfterWaitingReads(std::function<void()> then);

protected:
    virtual void CreateTables();
    virtual void VersionUpdated();
    virtual void SetFileType();
    // What an opened project file lacks that no open can make good (a table without a column the
    // program uses); empty when nothing. The file is then taken as damaged: read-only.
    virtual QString schemaDamage();
    // True for an object whose statements all fit its file's schema: a statement that names what
    // the file lacks then says the file is damaged, not that the statement is wrong.
    virtual bool knowsItsSchema() const { return false; }

    // What the user reads when the file form of NewDB can't open the file for a reason other
    // than another program's lock, given the file's path and SQLite's reason: empty (as here) for
    // the layer's own messages as they come; a class for another product's file may tell the
    // failure as that file instead, in one message.
    virtual QString notOpenedText(const QString& file, const QString& reason) const;

    // A subclass that handles SetFileType calls this from its own destructor, so the release
    // still reaches its handler.
    void releaseOnce();

    // After reading every row of rows: false when the rows stopped at one that could not be read,
    // which is then shown (once for the file) with the database's message.
    bool ReadAllRows(const RecordSet& rows);
    // What to tell the user of rows that stopped at an error with that code and message, for a
    // caller that shows it itself: a damaged project file is named (and takes no more writes).
    QString readFailure(int code, const QString& message);

    // Runs an operation of several statements as one whole, in a savepoint of its own (never the
    // unit's). finish(true) keeps its changes: inside a unit they wait for the unit's end,
    // otherwise they are committed, and a failed commit undoes them. finish(false) (or leaving
    // without finish) undoes them. When a failed statement made SQLite roll the whole transaction
    // back, finish answers false: nothing of it is in the file.
    class Operation {
    public:
        explicit Operation(cDB& db);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
        bool finish(bool ok);

    private:
        cDB& m_db;
        bool m_open = false;
        // Nothing was pending when it began, so its end may end the transaction.
        bool m_beganTransaction = false;
        // Its begin was refused (the file held by another program, told once): its statements
        // are refused in silence while it lives.
        bool m_refused = false;
    };

    // The steps of a write of many whose steps each write one row (the keywords of an import),
    // made inside the work's transaction, whose lock keeps the file's schema as it is. A refused
    // statement of one row leaves nothing behind: SQLite undoes it and keeps the transaction,
    // unless a trigger fired, whose RAISE(FAIL) keeps the row and whatever the trigger wrote
    // before. So only in a file with triggers (or one that can't say) is each step a savepoint:
    // elsewhere a savepoint a row would cost the work several times what SQLite's own does. The
    // same reading of the file's schema says whether any rule of it (a trigger, a conflict clause
    // that ignores) can skip a write at all: where none can, a step's write is told without a read.
    class RowSteps {
    public:
        explicit RowSteps(cDB& db);
        bool savepoints() const { return m_savepoints; }
        // Whether a rule of the file can skip a write (WriteReached(asked, steps)).
        bool skips() const { return m_skips; }

    private:
        bool m_savepoints = true;
        bool m_skips = true;
        // The parent last found under the work's lock, which keeps it there: asked once.
        mutable SqlParams m_parentHeld;
        friend class cDB;
    };

    // One step of a write of many (a keyword of an import) inside an operation or a unit: a
    // savepoint of its own, so a step the file refuses is undone alone while the others are
    // kept. finish(true) keeps its changes for the transaction's end; finish(false), or leaving
    // without finish, undoes them. Without a transaction to step in it does nothing and finish
    // answers false.
    // A step of RowSteps without a savepoint is finished with whether its row was stored; after a
    // failure, SQLite's transaction says what was lost: standing, the statement was undone alone
    // (that row refused, the others kept); ended, the whole work. A failed statement that kept
    // what it changed before it failed can't be undone alone: the whole transaction is undone.
    class Step {
    public:
        explicit Step(cDB& db);
        Step(cDB& db, const RowSteps& steps);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;
        bool finish(bool keep);

    private:
        cDB& m_db;
        bool m_open = false;
        // Begun in a transaction without a savepoint of its own, when the connection had made
        // that many changes.
        bool m_bare = false;
        qint64 m_changesBefore = 0;
    };

    // A look-up inside a write that could not answer "not now" is told, unless the refusal of
    // the write's begin was told already: the command changed nothing.
    void tellUnanswered(const Lookup& lookup);

    // What a write that ran without an error did, told by the file. SQLite takes an INSERT, an
    // UPDATE or a DELETE without changing a row and without an error where a trigger's
    // RAISE(IGNORE) or a conflict clause of IGNORE skips it: a change count short of the rows a
    // statement was to change means either that (Skipped) or that the rows are gone, deleted by
    // another program since they were listed (Gone). Only the file can tell which.
    enum class WriteKind { Store, Change, Delete };
    enum class Reached { Done, Skipped, Gone, Unanswered };
    // The rows a write reaches are not counted beforehand (a site's keywords): held alone says.
    static constexpr qint64 kUncounted = -1;
    struct WriteAsked {
        WriteAsked(WriteKind kind, QString what, qint64 rows, QString held, SqlParams heldValues,
                   QString parent = QString(), SqlParams parentValues = {}, QString words = QString())
            : kind(kind)
            , what(std::move(what))
            , rows(rows)
            , held(std::move(held))
            , heldValues(std::move(heldValues))
            , parent(std::move(parent))
            , parentValues(std::move(parentValues))
            , words(std::move(words))
        {
        }
        WriteKind kind = WriteKind::Store;
        // The row as the user knows it (its text); empty: named by what held reads.
        QString what;
        // How many rows the statement was to change, or kUncounted.
        qint64 rows = 1;
        // Reads the rows the write was to reach as the file holds them now (with heldValues bound):
        // per row, first whether it holds what the write asked for, then its text. No row read:
        // they are gone (for uncounted rows: all were reached). A row that does not hold what was
        // asked: a rule of the file skipped the write there. A store reads, where it reads at all,
        // the row it would be as the file holds it: there, it was there already; none, skipped.
        QString held;
        SqlParams heldValues;
        // A store under a parent (a keyword's site, a related keyword's keyword): reads the parent
        // row as the file holds it now (with parentValues bound). A store that changed no row and
        // whose parent reads no row is Gone: its parent was deleted, and nothing was skipped.
        QString parent{};
        SqlParams parentValues{};
        // The words a skip is told in, %1 the row's text; empty: those of the write's kind.
        QString words{};
    };
    // After a statement that ran without an error: Done when it changed the rows it was to (a
    // write that did costs nothing more: the file is read only when the count falls short, or the
    // rows were not counted). Skipped is told as a refusal is (held for the work's own message
    // while errors are held), in the words of the write's kind. Gone (for a store: its parent is)
    // is told by the caller, which knows the row. Unanswered: the file could not be read (told
    // where it is another program's lock).
    Reached WriteReached(const WriteAsked& asked);
    // The same for a step of steps: in a file none of whose rules can skip a write, a store that
    // stored no row found it there already, or its parent gone: the parent is read once for the
    // steps (the work's lock keeps it), nothing per row.
    Reached WriteReached(const WriteAsked& asked, const RowSteps& steps);
    // A store's parent (asked.parent) as the file holds it now: Done when there, else Gone, or
    // Unanswered (told).
    Reached parentReached(const WriteAsked& asked);
    // After an INSERT of one row that ran without an error: whether it stored it (WriteReached).
    bool RowStored(const QString& what);

    // Whether the transaction of the open unit still stands; after a failed statement SQLite may
    // have rolled it back whole, and the unit is then lost: nothing of it will be stored.
    bool UnitLost();

private:
    enum class SupportFolder { Usable, NoSupportFolder, CannotMake, Unusable };
    SupportFolder supportFolder(const QString& name, QString* folder, int* makeError) const;
    bool sameText(const QString& a, const QString& b) const;
    bool listHas(std::unique_ptr<RecordSet> list, const QString& name);
    QString errorText(int code, const QString& message) const;
    void showReadError(int code, const QString& message);
    // The file failed its check: it takes no more writes, and the user is told once.
    void reportDamage(const QString& problem);
    QString damageText(const QString& problem) const;
    // When code says the project file is damaged: it turns read-only and the user is told, and
    // the answer is true.
    bool damageFound(int code, const QString& message);
    void openDamaged(const QString& problem);
    // Whether the file is known to be damaged, a verdict of its check not yet delivered included.
    bool damageKnown();
    // A unit's work was undone since the file is damaged: the user is told it was not kept.
    void tellUnitNotKept();
    // Closes the connection; the next connects with SQLite's read-only open, and nothing is
    // written, options included.
    void openReadOnly();
    QString connectFailure() const;
    // The file form of NewDB, its messages held by the caller.
    void openOtherFile(const QString& file, const SQLiteDatabase::CommitWait& wait);
    // True, with the code recorded and the user told once per command, when the project file is
    // read-only and a write must be refused.
    bool refusedAsReadOnly();
    // Whether a refusal was told in this turn of the event loop; marks it told.
    bool refusalTold();
    // After the message that marked it told: the next turn of the event loop may tell again.
    void refusalToldUntilNextTurn();
    bool createOptionsTable();
    // The options table when the file lacks it, and the program's version in it when it differs.
    void stampVersion();
    // Shows text in the plain message box, with details the user can scroll when there are any.
    // No box waits while this connection holds the file (a unit or an operation is open): until
    // its OK another program could not write the file, nor read it during a commit. The text is
    // said once the unit or operation has ended, committed or undone (after the work's progress,
    // while one is up).
    void say(const QString& text, const QString& details = QString());
    // Whether a unit or an operation is open: the file is held until its end, which is near.
    bool holdsFile() const;
    // Says what waited for the file, when it is free now.
    void sayWhatWaited();
    // After a single write failed: ends the transaction it began (pendingBefore false), outside
    // any unit or operation.
    void endOwnTransaction(bool pendingBefore);
    // Says what went wrong with a statement; another program's lock in the user's words, after
    // the work's progress (tellNotKept).
    void sayError(int code, const QString& message);
    // Says that work was not kept; while a work's progress is up, once it has gone.
    void tellNotKept(const QString& text);
    // False, with the write refused, when a write now would join a unit it does not belong to.
    bool writeMayRun();
    // Commits the open transaction; when that fails it is undone first and then the error shown,
    // so nothing of it is left for another write's commit while the message is up.
    // A unit's end passes its wait on to the commit.
    bool commitOrUndo(const SQLiteDatabase::CommitWait& wait = {});
    void runWaiting();
    void postWaitingReads();
    // While NewDB opens the file: its statements wait out another program's brief lock.
    struct Opening {
        explicit Opening(cDB& db)
            : m_db(db)
        {
            m_db.LinksDb->setOpening(true);
        }
        ~Opening()
        {
            if (m_db.LinksDb)
                m_db.LinksDb->setOpening(false);
        }
        Opening(const Opening&) = delete;
        Opening& operator=(const Opening&) = delete;
        cDB& m_db;
    };
    // A statement that ran off this thread has ended: the reads and writes that came meanwhile go
    // on from the event loop.
    void backOnThread();
    // What the user reads of a write refused by another program's lock.
    QString lockRefusal() const;

    // Ending: the unit's commit runs off this thread.
    enum class Unit { None, Working, Yielded, Ending };
    Unit m_unit = Unit::None;
    bool m_unitLost = false;
    // Operations alive whose begin was refused.
    int m_refusedOperations = 0;
    // Counts the units begun, so a yield ends only for the unit it began in.
    quint64 m_unitSerial = 0;
    std::vector<std::function<void()>> m_waiting;
    std::vector<std::function<void()>> m_readsWaiting;
    // The reads put off that were handed to the event loop and have not run yet.
    int m_readsPosted = 0;

    std::optional<QMap<QString, QString>> SiteOptions;
    // True once the options came from the file (or the file is our own new one): only then may
    // a rewrite replace what the file holds.
    bool m_optionsLoaded = false;
    // True once the options in memory differ from the file's: only then are they rewritten.
    bool m_optionsChanged = false;
    bool m_released = false;
    bool m_damageReported = false;
    // Opened as a project file (NewDB given a name and a folder), not another product's file.
    bool m_projectFile = false;
    bool m_readErrorShown = false;
    // An ErrorsHeld lives; it has met an error; the first error's words, not yet taken.
    bool m_holdingErrors = false;
    bool m_holdingLockRefusal = false;
    bool m_errorHeld = false;
    QString m_heldError;
    // What was said while this connection held the file (a unit, an operation), with its details:
    // said once the file is free (sayWhatWaited).
    QList<QPair<QString, QString>> m_saidWhenFree;
    // Operations alive.
    int m_operations = 0;
    std::shared_ptr<bool> m_refusalTold = std::make_shared<bool>(false);
    // While start-up opens the project file, what is said waits here: when the open fails the
    // program ends, and the last message says so.
    QList<QPair<QString, QString>>* m_heldMessages = nullptr;
};
