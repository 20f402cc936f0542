#include "db/cDB.h"

#include "common/AppInfo.h"
#include "common/FileCommands.h"
#include "db/ProjectFileCheck.h"
#include "framework/Localization.h"
#include "framework/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <utility>

namespace {

const QString kLineEnds = QStringLiteral("\r\r");
// A unit of work is the transaction itself; an operation of several statements has a savepoint
// of this name, which no unit shares.
const char kOperationSavepoint[] = "pomrith_operation";
// SQLite's codes for a busy file and a transaction that was rolled back.
constexpr int kBusy = 5;
constexpr int kAbort = 4;
constexpr int kInterrupted = 9;

} // namespace

cDB::~cDB()
{
    releaseOnce();
}

void cDB::releaseOnce()
{
    if (m_released)
        return;
    m_released = true;
    Destructor();
}

QString cDB::kDBError()
{
    return fw::Localization::lookup(QStringLiteral("cDB.kDBError"),
                                    QStringLiteral("An error occurred during the operation."));
}

QString cDB::kUnsavedChanges()
{
    return fw::Localization::lookup(QStringLiteral("cDB.kUnsavedChanges"),
                                    QStringLiteral("Some changes could not be saved to the project file."));
}

void cDB::CreateTables()
{
    if (onCreateTables)
        onCreateTables();
}

void cDB::VersionUpdated()
{
    if (onVersionUpdated)
        onVersionUpdated();
}

void cDB::SetFileType()
{
    if (onSetFileType)
        onSetFileType();
}

// ---------------------------------------------------------------------------------------------
// Options

void cDB::AddOption(const QString& key, const QString& value)
{
    if (!SiteOptions)
        SiteOptions.emplace();
    if (key.isEmpty() || value.isEmpty())
        return;
    const auto found = SiteOptions->constFind(key);
    if (found != SiteOptions->constEnd() && found.value() == value)
        return;
    SiteOptions->insert(key, value);
    m_optionsChanged = true;
}

QString cDB::GetOption(const QString& key) const
{
    return SiteOptions ? SiteOptions->value(key) : QString();
}

void cDB::ReadOptionsFromDB()
{
    if (!LinksDb)
        return;
    std::unique_ptr<RecordSet> rows = LinksDb->select(QStringLiteral("SELECT key,keyvalue FROM options"));
    if (LinksDb->error()) {
        DisplayError();
        return;
    }
    if (!rows)
        return;
    QMap<QString, QString> read;
    for (; !rows->atEnd(); rows->moveNext())
        read.insert(rows->text(1), rows->text(2));
    // Options read only in part must never replace the whole table.
    if (!ReadAllRows(*rows))
        return;
    if (!SiteOptions)
        SiteOptions.emplace();
    SiteOptions->insert(read);
    LastErrorCode = 0;
    m_optionsLoaded = true;
}

void cDB::WriteOptionsToDB()
{
    // Options never read are never written: the rewrite replaces the whole table, and for another
    // product's file the rows read at open are the only copy.
    // Unchanged options are not written: a read-only file then closes without an error.
    if (PreventDBWriting || !m_optionsLoaded || !m_optionsChanged || !SiteOptions || !LinksDb)
        return;
    DBConnect();
    if (LastErrorCode != 0)
        return;

    // One unit: an insert that fails puts the old rows back, and so does a row a rule of the file
    // skipped (told): a deletion skipped would leave each option twice, an insert skipped lose one.
    Operation rewrite(*this);
    bool ok = LinksDb->execute(QStringLiteral("DELETE FROM options"));
    bool skipped = ok
        && WriteReached({WriteKind::Delete,
                         QString(),
                         kUncounted,
                         QStringLiteral("SELECT 0, key FROM options LIMIT 1"),
                         {},
                         QString(),
                         {},
                         kOptionsSkipped()})
            != Reached::Done;
    for (auto it = SiteOptions->constBegin(); ok && !skipped && it != SiteOptions->constEnd(); ++it) {
        if (it.key().isEmpty())
            continue;
        ok = LinksDb->execute(QStringLiteral("INSERT INTO options (key, keyvalue) VALUES (?,?)"),
                              {it.key(), it.value()});
        skipped = ok
            && WriteReached({WriteKind::Store, it.key(), 1, QString(), {}, QString(), {}, kOptionsSkipped()}) != Reached::Done;
    }
    // The savepoint's rollback leaves the recorded error as it was, for the box.
    rewrite.finish(ok && !skipped);
    if (!ok)
        DisplayError();
    if (!ok || skipped)
        return;
    m_optionsChanged = false;
    WriteDB();
}

// ---------------------------------------------------------------------------------------------
// Closing

void cDB::CloseDB()
{
    if (!LinksDb)
        return;
    // A unit still open is undone, not left for the closing commit.
    if (InUnit())
        FinishUnit(false);
    if (!LinksDb->commit()) {
        // The last chance for what is pending: say that it is lost rather than close in silence.
        LastErrorCode = LinksDb->errorCode();
        if (SQLiteDatabase::isLockCode(LastErrorCode))
            tellNotKept(lockRefusal());
        else if (LastErrorCode != kInterrupted)
            say(kUnsavedChanges() + kLineEnds + LinksDb->errorMessage());
    }
    LinksDb->close();
    sayWhatWaited();
}

void cDB::Destructor()
{
    if (InUnit())
        FinishUnit(false);
    WriteOptionsToDB();
    CloseDB();
}

void cDB::SaveDB()
{
    WriteOptionsToDB();
    WriteDB();
    CloseDB();
}

void cDB::WriteDB()
{
    CommitDB();
    SetFileType();
}

bool cDB::CommitDB()
{
    // Inside a unit the unit's end commits; a commit from elsewhere must not end it either.
    if (InUnit() || !LinksDb || !LinksDb->inTransaction())
        return true;
    // A commit that fails is undone, so no transaction and no lock outlive it.
    const bool committed = commitOrUndo();
    sayWhatWaited();
    return committed;
}

void cDB::RollBackDB()
{
    // The unit's end decides what of it is kept.
    if (LinksDb && !InUnit()) {
        LinksDb->rollback();
        sayWhatWaited();
    }
}

void cDB::BeginTransaction()
{
    SQLExecute(QStringLiteral("BEGIN Transaction"));
}

bool cDB::DatabaseExists() const
{
    return LinksDb != nullptr;
}

QString cDB::GetNewDBRef() const
{
    return DataBaseFile;
}

// ---------------------------------------------------------------------------------------------
// Statements and errors

bool cDB::RefusedByLock() const
{
    return SQLiteDatabase::isLockCode(LastErrorCode) || LastErrorCode == kInterrupted;
}

QString cDB::lockRefusal() const
{
    // Another product's file is not the project file, and is not called so.
    return (m_projectFile ? kNotKeptFileInUse() : kNotKeptOtherFileInUse()).arg(QDir::toNativeSeparators(DataBaseFile));
}

cDB::ReadTry::ReadTry(const cDB& db)
    : m_db(db)
    , m_connection(db.LinksDb.get())
    , m_metBefore(m_connection ? m_connection->readsMetLock() : 0)
{
}

bool cDB::ReadTry::MetLock() const
{
    const SQLiteDatabase* connection = m_db.LinksDb.get();
    return connection && (connection != m_connection || connection->readsMetLock() > m_metBefore);
}

void cDB::ReadAgainLater(QObject* context, std::function<void()> read)
{
    QTimer::singleShot(kReadAgainMs, context, std::move(read));
}

void cDB::TellFileInUse()
{
    LastErrorCode = kBusy;
    tellNotKept((m_projectFile ? kNothingChangedFileInUse() : kNothingChangedOtherFileInUse())
                    .arg(QDir::toNativeSeparators(DataBaseFile)));
}

cDB::Lookup cDB::LookUp(const QString& sql, const SqlParams& params)
{
    if (!LinksDb)
        return {};
    const std::unique_ptr<RecordSet> rows = SQLSelect(sql, params);
    const auto unanswered = [](int code) { return SQLiteDatabase::isLockCode(code) ? ReadAnswer::NotNow : ReadAnswer::Failed; };
    if (!rows)
        return {unanswered(LinksDb->errorCode()), {}};
    if (!rows->atEnd())
        return {ReadAnswer::Rows, rows->value(1)};
    if (!ReadAllRows(*rows))
        return {unanswered(rows->errorCode()), {}};
    return {ReadAnswer::None, {}};
}

void cDB::tellUnanswered(const Lookup& lookup)
{
    if (lookup.answer != ReadAnswer::NotNow || m_refusedOperations > 0)
        return;
    // Not the file's lock but this program's own work holding the connection.
    if (UnitWaits()) {
        LastErrorCode = kBusy;
        say(kNotKeptOtherWork());
        return;
    }
    TellFileInUse();
}

cDB::ErrorsHeld::ErrorsHeld(cDB& db)
    : ErrorsHeld(db, false)
{
}

cDB::ErrorsHeld::ErrorsHeld(cDB& db, bool holdLockRefusal)
    : m_db(db)
    , m_outer(!db.m_holdingErrors)
{
    if (m_outer) {
        db.m_holdingErrors = true;
        db.m_holdingLockRefusal = holdLockRefusal;
        db.m_errorHeld = false;
        db.m_heldError.clear();
    }
}

cDB::ErrorsHeld::~ErrorsHeld()
{
    if (!m_outer)
        return;
    m_db.m_holdingErrors = false;
    m_db.m_holdingLockRefusal = false;
    // Words the work did not tell with its own are said all the same, once the file is free.
    if (const QString words = take(); !words.isEmpty())
        m_db.say(words);
}

QString cDB::ErrorsHeld::take()
{
    if (!m_outer)
        return QString();
    // Words taken are told by the work: the next error's words are held anew.
    m_db.m_errorHeld = false;
    return std::exchange(m_db.m_heldError, QString());
}

QString cDB::errorText(int code, const QString& message) const
{
    // SQLite's words for another program's lock are not the user's.
    if (SQLiteDatabase::isLockCode(code))
        return lockRefusal();
    return kDBError() + kLineEnds + message + kLineEnds + QStringLiteral("Error: ") + QString::number(code)
        + QLatin1Char(' ') + message;
}

void cDB::DisplayError(const QString&)
{
    if (!LinksDb)
        return;
    LastErrorCode = LinksDb->errorCode();
    if (!LinksDb->error() || damageFound(LastErrorCode, LinksDb->errorMessage()) || refusedAsReadOnly())
        return;
    // The user gave up the wait for another program's lock: nothing was kept, as asked.
    if (LastErrorCode == kInterrupted)
        return;
    if (m_holdingErrors) {
        // The first error is the work's to tell; another program's lock in its own words.
        if (std::exchange(m_errorHeld, true))
            return;
        if (!SQLiteDatabase::isLockCode(LastErrorCode) || m_holdingLockRefusal) {
            m_heldError = errorText(LastErrorCode, LinksDb->errorMessage());
            return;
        }
    }
    sayError(LinksDb->errorCode(), LinksDb->errorMessage());
}

void cDB::showReadError(int code, const QString& message)
{
    // A read that meets another program's lock is not a failure of the file: its caller reads
    // again later.
    if (SQLiteDatabase::isLockCode(code))
        return;
    // A damaged file fails read after read: once is enough to say so.
    if (damageFound(code, message) || m_readErrorShown || m_damageReported)
        return;
    m_readErrorShown = true;
    say(errorText(code, message));
}

QString cDB::readFailure(int code, const QString& message)
{
    if (SQLiteDatabase::isLockCode(code))
        return kNotReadFileInUse().arg(QDir::toNativeSeparators(DataBaseFile));
    if (!m_projectFile || !LinksDb || !ProjectFileCheck::isDamage(code))
        return errorText(code, message);
    LinksDb->setReadOnly(true);
    PreventDBWriting = true;
    // Told here: the layer need not tell it again.
    m_damageReported = true;
    return damageText(message);
}

bool cDB::ReadAllRows(const RecordSet& rows)
{
    if (!rows.failed())
        return true;
    showReadError(rows.errorCode(), rows.errorMessage());
    return false;
}

void cDB::MSGError(const QString& title, const QString& message)
{
    if (LastErrorCode == 0)
        return;
    const QString text = message.isEmpty() && LinksDb ? LinksDb->errorMessage() : message;
    say(title + kLineEnds + text);
}

void cDB::SQLExecute(const QString& sql, const SqlParams& params)
{
    if (!LinksDb) {
        LastErrorCode = 21; // SQLite's "misuse": there is no connection to run it on
        return;
    }
    if (!writeMayRun())
        return;
    const bool pending = LinksDb->inTransaction();
    if (!LinksDb->execute(sql, params))
        endOwnTransaction(pending);
    DisplayError();
}

void cDB::endOwnTransaction(bool pendingBefore)
{
    // A single write that failed in the transaction it began keeps nothing: SQLite undid the
    // statement. The transaction ends, so no lock outlives it, least of all while the user reads
    // why; what was pending before waits for the next commit, as it would have.
    if (!pendingBefore && !InUnit() && m_operations == 0 && LinksDb->inTransaction())
        LinksDb->rollback();
}

std::unique_ptr<RecordSet> cDB::SQLSelect(const QString& sql, const SqlParams& params)
{
    if (!LinksDb)
        return nullptr;
    std::unique_ptr<RecordSet> rows = LinksDb->select(sql, params);
    if (!rows && LinksDb->readError())
        showReadError(LinksDb->errorCode(), LinksDb->errorMessage());
    else if (!rows && LinksDb->prepareError())
        damageFound(LinksDb->errorCode(), LinksDb->errorMessage());
    return rows;
}

void cDB::InsertRecord(const QString& table, const DatabaseRecord& record)
{
    if (!LinksDb) {
        LastErrorCode = 21;
        return;
    }
    if (!writeMayRun())
        return;
    const bool pending = LinksDb->inTransaction();
    if (!LinksDb->insertRecord(table, record))
        endOwnTransaction(pending);
    DisplayError();
}

qint64 cDB::LastRowID() const
{
    return LinksDb ? LinksDb->lastRowId() : 0;
}

SQLiteDatabase::ChangeMark cDB::changeMark() const
{
    return LinksDb ? LinksDb->changeMark() : SQLiteDatabase::ChangeMark{};
}

// ---------------------------------------------------------------------------------------------
// Transactions: operations and units of work

cDB::Operation::Operation(cDB& db)
    : m_db(db)
{
    ++db.m_operations;
    // Refused writes say so at their first statement.
    if (!db.LinksDb || db.UnitWaits() || db.UnitLost())
        return;
    m_beganTransaction = !db.LinksDb->inTransaction();
    m_open = db.LinksDb->beginSavepoint(kOperationSavepoint);
    // Another program held the file past the wait, or the user gave the wait up: told once here,
    // and the operation's statements do not wait again.
    const int code = db.LinksDb->errorCode();
    if (!m_open && m_beganTransaction && (SQLiteDatabase::isLockCode(code) || code == kInterrupted)) {
        m_refused = true;
        ++db.m_refusedOperations;
        db.DisplayError();
    }
}

cDB::Operation::~Operation()
{
    if (m_open)
        finish(false);
    if (m_refused)
        --m_db.m_refusedOperations;
    // Its transaction has ended (or was pending before it, not its own to end).
    --m_db.m_operations;
    m_db.sayWhatWaited();
}

bool cDB::Operation::finish(bool ok)
{
    if (!m_open)
        return false;
    m_open = false;
    SQLiteDatabase& connection = *m_db.LinksDb;
    // A failed statement may have made SQLite roll the whole transaction back: nothing of the
    // operation is in the file then, whatever ran before the failure.
    if (!connection.inTransaction()) {
        m_db.UnitLost();
        return false;
    }
    if (!ok) {
        connection.endSavepoint(kOperationSavepoint, false);
        // Nothing else was pending: the transaction ends, so no lock outlives the operation.
        if (m_beganTransaction && !m_db.InUnit())
            connection.rollback();
        return false;
    }
    if (m_db.InUnit() || !m_beganTransaction) {
        // Inside a unit the unit's end commits; writes pending from before keep their old way.
        connection.endSavepoint(kOperationSavepoint, true);
        return m_db.CommitDB();
    }
    // Commit, then (with the transaction) the savepoint is gone; a failed commit undoes it.
    return m_db.commitOrUndo();
}

bool cDB::UnitLost()
{
    if (InUnit() && !m_unitLost && !(LinksDb && LinksDb->inTransaction()))
        m_unitLost = true;
    return m_unitLost;
}

bool cDB::writeMayRun()
{
    if (refusedAsReadOnly())
        return false;
    if (m_refusedOperations > 0) {
        // The operation it belongs to was refused, and that was told.
        LastErrorCode = kBusy;
        return false;
    }
    if (UnitWaits()) {
        // A write from elsewhere while a unit waits for the event loop: it must not join it.
        LastErrorCode = kBusy;
        say(kNotKeptOtherWork());
        return false;
    }
    if (UnitLost()) {
        // The unit's transaction is gone (its failure has been shown): a further write of the
        // unit would start a transaction of its own and be stored without the rest.
        LastErrorCode = kAbort;
        return false;
    }
    return true;
}

bool cDB::BeginUnit(const SQLiteDatabase::CommitWait& wait)
{
    if (UnitWaits()) {
        // Other work holds the file meanwhile: the user's change is refused, and told so.
        LastErrorCode = kBusy;
        say(kNotKeptOtherWork());
        return false;
    }
    if (InUnit() || !LinksDb || !LinksDb->isConnected())
        return false;
    // What single writes left pending is committed first, so the unit's end ends the transaction.
    if (LinksDb->inTransaction() && !CommitDB())
        return false;
    if (!LinksDb->begin(wait)) {
        DisplayError();
        return false;
    }
    m_unit = Unit::Working;
    m_unitLost = false;
    ++m_unitSerial;
    return true;
}

bool cDB::FinishUnit(bool keep, const SQLiteDatabase::CommitWait& wait)
{
    // While its commit runs, the unit's end is under way already.
    if (!InUnit() || m_unit == Unit::Ending)
        return false;
    const bool lost = UnitLost();
    // A file found damaged while the unit was open takes nothing of it, not even what it wrote
    // before: the unit is undone and the user told that its work was not kept.
    const bool damaged = keep && !lost && damageKnown();
    const bool commit = keep && !lost && !damaged;
    // Until its commit has ended, writes that arrive wait (or are refused) as while it yields.
    m_unit = commit && wait ? Unit::Ending : Unit::None;
    m_unitLost = false;
    // When the commit fails the transaction is still there and is undone whole before the user
    // hears of it: a write that comes while the message is up finds nothing of the unit to commit.
    const bool committed = commit && commitOrUndo(wait);
    if (LinksDb->inTransaction())
        LinksDb->rollback();
    // The file is free: what the unit's work said meanwhile is said now, before the writes that
    // waited run.
    sayWhatWaited();
    if (damaged)
        tellUnitNotKept();
    runWaiting();
    return committed;
}

bool cDB::commitOrUndo(const SQLiteDatabase::CommitWait& wait)
{
    const bool committed = LinksDb->commit(wait);
    // The unit (if any) is over: the writes that come from here on are its successors'.
    if (m_unit == Unit::Ending)
        m_unit = Unit::None;
    if (committed)
        return true;
    const int code = LinksDb->errorCode();
    const QString message = LinksDb->errorMessage();
    LinksDb->rollback();
    LastErrorCode = code;
    // The user gave up the wait for the file: undone, as asked, with nothing to tell.
    if (code == kInterrupted || damageFound(code, message))
        return false;
    sayError(code, message);
    return false;
}

void cDB::YieldUnit()
{
    if (m_unit == Unit::Working)
        m_unit = Unit::Yielded;
}

void cDB::ResumeUnit()
{
    if (m_unit == Unit::Yielded)
        m_unit = Unit::Working;
}

cDB::UnitYield::UnitYield(cDB& db)
    : m_db(db)
    , m_yielded(db.m_unit == Unit::Working)
    , m_unit(db.m_unitSerial)
{
    if (m_yielded)
        db.YieldUnit();
}

cDB::UnitYield::~UnitYield()
{
    // Only the same unit resumes: it may have ended meanwhile, and another begun.
    if (m_yielded && m_db.m_unitSerial == m_unit)
        m_db.ResumeUnit();
}

void cDB::WhenFree(std::function<void()> write)
{
    // While the waiting writes run, one that comes meanwhile keeps its place behind them.
    if (UnitWaits() || (m_unit == Unit::None && !m_waiting.empty()))
        m_waiting.push_back(std::move(write));
    else
        write();
}

void cDB::WhenReadable(std::function<void()> read)
{
    if (ReadsWait())
        m_readsWaiting.push_back(std::move(read));
    else
        read();
}

void cDB::postWaitingReads()
{
    for (std::function<void()>& read : std::exchange(m_readsWaiting, {})) {
        QCoreApplication* const app = QCoreApplication::instance();
        if (!app) {
            read();
            continue;
        }
        ++m_readsPosted;
        // m_refusalTold lives as long as this object: a read run past its end counts nothing.
        QMetaObject::invokeMethod(
            app,
            [alive = std::weak_ptr<bool>(m_refusalTold), this, read = std::move(read)] {
                if (alive.lock())
                    --m_readsPosted;
                read();
            },
            Qt::QueuedConnection);
    }
}

void cDB::AfterWaitingReads(std::function<void()> then)
{
    // Posted after them, to the same receiver: they run first.
    if (m_readsPosted > 0 && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(then), Qt::QueuedConnection);
    else
        then();
}

void cDB::backOnThread()
{
    postWaitingReads();
    // The writes that came while a write outside any unit waited for the file run as they would
    // after a unit's end; after a unit's commit, its end runs them.
    if (m_unit == Unit::Ending || m_waiting.empty() || !QCoreApplication::instance())
        return;
    // m_refusalTold lives as long as this object: a run queued past its end does nothing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive = std::weak_ptr<bool>(m_refusalTold), this] {
            if (alive.lock() && !InUnit())
                runWaiting();
        },
        Qt::QueuedConnection);
}

void cDB::runWaiting()
{
    // Each runs as its own transaction; one that opens a unit of its own makes the rest wait again.
    const int errorCode = LastErrorCode;
    while (!m_waiting.empty() && !InUnit()) {
        std::function<void()> write = std::move(m_waiting.front());
        m_waiting.erase(m_waiting.begin());
        write();
    }
    // The caller of FinishUnit reads its own outcome.
    LastErrorCode = errorCode;
}

void cDB::say(const QString& text, const QString& details)
{
    if (m_heldMessages) {
        m_heldMessages->append({text, details});
        return;
    }
    if (holdsFile()) {
        m_saidWhenFree.append({text, details});
        return;
    }
    // What waited comes first, in the order it was said.
    sayWhatWaited();
    UnitYield waiting(*this);
    fw::MessageBox::showPlain(text, details);
}

bool cDB::holdsFile() const
{
    return InUnit() || m_operations > 0;
}

void cDB::sayWhatWaited()
{
    if (m_saidWhenFree.isEmpty() || holdsFile())
        return;
    const QList<QPair<QString, QString>> waited = std::exchange(m_saidWhenFree, {});
    for (const auto& [text, details] : waited) {
        // A work's own messages come after its progress is gone.
        if (MessagesAfterWork::s_holds > 0)
            MessagesAfterWork::s_waiting.append({text, details});
        else
            fw::MessageBox::showPlain(text, details);
    }
}

void cDB::sayError(int code, const QString& message)
{
    if (SQLiteDatabase::isLockCode(code))
        tellNotKept(lockRefusal());
    else
        say(errorText(code, message));
}

void cDB::tellNotKept(const QString& text)
{
    if (MessagesAfterWork::s_holds > 0 && !m_heldMessages)
        MessagesAfterWork::s_waiting.append({text, QString()});
    else
        say(text);
}

cDB::MessagesAfterWork::MessagesAfterWork()
{
    ++s_holds;
}

cDB::MessagesAfterWork::~MessagesAfterWork()
{
    release();
}

void cDB::MessagesAfterWork::release()
{
    if (!std::exchange(m_holding, false) || --s_holds > 0)
        return;
    for (const auto& [text, details] : std::exchange(s_waiting, {}))
        fw::MessageBox::showPlain(text, details);
    // Posted once what waited was said: a box's own event loop does not run them before the work
    // has told its changes.
    for (std::function<void()>& then : std::exchange(s_afterWork, {}))
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(then), Qt::QueuedConnection);
}

void cDB::MessagesAfterWork::afterWork(std::function<void()> then)
{
    if (s_holds > 0 && QCoreApplication::instance())
        s_afterWork.append(std::move(then));
    else
        then();
}
