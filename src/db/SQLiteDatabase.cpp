#include "db/SQLiteDatabase.h"

#include "common/TextDecoding.h"
#include "db/ProjectFileCheck.h"
#include "db/SQLiteConnection.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringEncoder>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <iterator>
#include <new>
#include <sqlite3.h>
#include <utility>

namespace {

// The read an open makes at once.
const char kFirstRead[] = "SELECT count(*) FROM sqlite_master";

// The first word of a statement, upper-cased.
// The statement's first word, as written: compared without regard to letter case.
QStringView leadingKeyword(const QString& sql)
{
    qsizetype start = 0;
    while (start < sql.size() && sql.at(start).isSpace())
        ++start;
    qsizetype end = start;
    while (end < sql.size() && sql.at(end).isLetter())
        ++end;
    return QStringView(sql).mid(start, end - start);
}

bool isKeyword(QStringView word, QLatin1String keyword)
{
    return word.compare(keyword, Qt::CaseInsensitive) == 0;
}

// The shortest text that reads back as the same number ("3.141592653589793", "1e+20"), not
// SQLite's own 15 digits: the form every reader of a stored real shows.
QByteArray shortestText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

// Whether a statement that meets another program's lock waits for it: only one running on a
// thread of its own (a commit, or the begin that takes the write lock) while the connection's
// thread turns the event loop, and only until the user gives the wait up; and any while the file
// is being opened, before a window shows it. On the connection's
// thread, the window's, a statement answers at once: a read is tried again on a later turn, and
// a write takes its lock off the thread first (see runLocking). Inside our own write transaction
// a statement other than the commit meets a lock only to spill the pages it changed into the
// file while the other program reads: SQLite then keeps them in memory and goes on.
bool waitsForLock(const SQLiteConnection& c)
{
    return (c.lockWaitAllowed || c.opening) && !c.giveUpWait;
}

// SQLite's busy time-out, but the file check, which copies the file through this connection on a
// thread of its own, is answered at once: it times its own waits without holding the connection
// (and with it the window's statements) meanwhile.
int waitForLock(void* connection, int count)
{
    if (ProjectFileCheck::onCheckThread())
        return 0;
    auto* c = static_cast<SQLiteConnection*>(connection);
    if (!waitsForLock(*c))
        return 0;
    // SQLite counts from 0 again at every step of a statement of this thread.
    if (count == 0)
        c->lockWaitBegan = SQLiteConnection::nowMs();
    const qint64 left = c->busyTimeoutMs - (SQLiteConnection::nowMs() - c->lockWaitBegan);
    if (left <= 0)
        return 0;
    static constexpr int kDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int delay = kDelaysMs[std::min<size_t>(size_t(count), std::size(kDelaysMs) - 1)];
    sqlite3_sleep(int(std::min<qint64>(delay, left)));
    c->lockWaitSeen = SQLiteConnection::nowMs();
    return 1;
}

} // namespace

bool SQLiteDatabase::refusedWhileBusyOffThread()
{
    if (!busyOffThread())
        return false;
    setError(SQLITE_BUSY, QStringLiteral("the connection is busy with other work"));
    return true;
}

bool SQLiteDatabase::isLockCode(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// ---------------------------------------------------------------------------------------------
// RecordSet

RecordSet::RecordSet(std::shared_ptr<SQLiteConnection> connection, sqlite3_stmt* statement, QString cacheKey)
    : m_connection(std::move(connection))
    , m_statement(statement)
    , m_cacheKey(std::move(cacheKey))
{
}

RecordSet::~RecordSet()
{
    m_connection->giveBack(m_statement, m_cacheKey);
}

void RecordSet::finishRows()
{
    m_atEnd = true;
    // A statement that is reset no longer counts as running (VACUUM and COMMIT care).
    sqlite3_reset(m_statement);
}

void RecordSet::moveNext()
{
    if (m_atEnd)
        return;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return;
    // Rows stopped by a time limit end early as the limit says; any other failure is recorded.
    if (rc != SQLITE_DONE && !m_connection->stopped) {
        m_errorCode = rc;
        if (SQLiteDatabase::isLockCode(rc))
            ++m_connection->readsMetLock;
        sqlite3* db = sqlite3_db_handle(m_statement);
        m_errorMessage = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
    finishRows();
}

int RecordSet::fieldCount() const
{
    return sqlite3_column_count(m_statement);
}

int RecordSet::fieldIndex(const QString& name) const
{
    for (int field = 0; field < fieldCount(); ++field) {
        if (name.compare(QString::fromUtf8(sqlite3_column_name(m_statement, field)), Qt::CaseInsensitive) == 0)
            return field + 1;
    }
    return 0;
}

bool RecordSet::isNull(int field) const
{
    if (m_atEnd || field < 1 || field > fieldCount())
        return true;
    return sqlite3_column_type(m_statement, field - 1) == SQLITE_NULL;
}

namespace {

// A stored value as text: a real in its shortest form, anything else as SQLite gives its text.
QString storedText(int type, double real, const unsigned char* text, int bytes)
{
    if (type == SQLITE_NULL)
        return QString();
    if (type == SQLITE_FLOAT)
        return QString::fromLatin1(shortestText(real));
    // A stored text that begins with U+FEFF keeps it.
    return TextDecoding::utf8Text(QByteArrayView(reinterpret_cast<const char*>(text), bytes));
}

// A text as UTF-8 in a block of SQLite's own, for SQLite to take over (sqlite3_free): encoded
// once, where a copy of the bytes would cost a statement of many rows as much again. Null when
// there is no memory.
char* sqliteText(const QString& text, sqlite3_uint64& bytes)
{
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    char* const utf8 =
        static_cast<char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(encoder.requiredSpace(text.size())) + 1));
    if (!utf8)
        return nullptr;
    char* const end = encoder.appendToBuffer(utf8, text);
    *end = '\0';
    bytes = static_cast<sqlite3_uint64>(end - utf8);
    return utf8;
}

} // namespace

QString RecordSet::text(int field) const
{
    if (isNull(field))
        return QString();
    const int column = field - 1;
    const int type = sqlite3_column_type(m_statement, column);
    if (type == SQLITE_FLOAT)
        return storedText(type, sqlite3_column_double(m_statement, column), nullptr, 0);
    const unsigned char* data = sqlite3_column_text(m_statement, column);
    return storedText(type, 0, data, sqlite3_column_bytes(m_statement, column));
}

QByteArrayView RecordSet::utf8(int field) const
{
    const int column = field - 1;
    if (sqlite3_column_type(m_statement, column) == SQLITE_FLOAT) {
        m_realText = shortestText(sqlite3_column_double(m_statement, column));
        return m_realText;
    }
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
}

qint64 RecordSet::int64(int field) const
{
    if (isNull(field))
        return 0;
    return sqlite3_column_int64(m_statement, field - 1);
}

QVariant RecordSet::value(int field) const
{
    if (isNull(field))
        return QVariant();
    const int column = field - 1;
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_statement, column)));
    }
    default:
        return QVariant(text(field));
    }
}

// ---------------------------------------------------------------------------------------------
// SQLiteDatabase

SQLiteDatabase::SQLiteDatabase() = default;

SQLiteDatabase::~SQLiteDatabase()
{
    close();
}

QString SQLiteDatabase::headerDamage()
{
    if (!isConnected())
        return QString();
    const auto number = [this](const char* sql) -> qint64 {
        std::unique_ptr<RecordSet> rows = select(QString::fromLatin1(sql));
        return rows ? rows->int64(1) : -1;
    };
    const qint64 pageSize = number("PRAGMA page_size");
    const qint64 pageCount = number("PRAGMA page_count");
    const qint64 size = QFileInfo(m_file).size();
    if (pageSize <= 0 || pageCount < 0)
        return QString();
    if (size > 0 && pageCount == 0)
        return QStringLiteral("the file holds no database pages");
    // SQLite writes whole pages; the write-ahead log, when there is one, may still hold the last.
    if (size % pageSize != 0 || (size < pageCount * pageSize && !QFileInfo::exists(m_file + QStringLiteral("-wal"))))
        return QStringLiteral("the file is %1 bytes long, not the %2 its pages take")
            .arg(size)
            .arg(pageCount * pageSize);
    return QString();
}

void SQLiteDatabase::startCheck(std::function<void(const QString&)> onDamaged,
                                std::function<void(const QString&)> onUnchecked)
{
    if (!isConnected())
        return;
    m_onDamaged = std::move(onDamaged);
    m_onUnchecked = std::move(onUnchecked);
    m_damageTold = false;
    m_afterVerdict.clear();
    m_check = std::make_unique<ProjectFileCheck>(m_file, m_connection->db, m_busyTimeoutMs, [this] {
        // Its damage closes the connection: not under a commit running off this thread.
        if (m_committer.joinable())
            m_verdictWaits = true;
        else
            waitForCheck();
    });
    m_check->startWhenIdle();
}

void SQLiteDatabase::takeVerdict()
{
    if (!m_check)
        return;
    // A small file takes no write before its verdict, however busy the machine: its check is
    // over in a moment. A large file's writes go on beside its check.
    const ProjectFileCheck::State state = m_check->state();
    if (m_check->small() && (state == ProjectFileCheck::State::NotBegun || state == ProjectFileCheck::State::Running))
        m_check->verdict();
    m_check->beforeWrite();
    // A verdict of damage already there, not yet delivered by the event loop, is taken now, so a
    // damaged file takes no write.
    if (m_check->state() == ProjectFileCheck::State::Damaged)
        waitForCheck();
}

void SQLiteDatabase::afterVerdict(std::function<void()> write)
{
    if (m_check && !m_check->small()) {
        const ProjectFileCheck::State state = m_check->state();
        if (state == ProjectFileCheck::State::Damaged)
            return;
        if (state != ProjectFileCheck::State::Passed && state != ProjectFileCheck::State::Unchecked) {
            m_afterVerdict.push_back(std::move(write));
            return;
        }
    }
    write();
}

QString SQLiteDatabase::waitForCheck()
{
    if (!m_check)
        return QString();
    const QString problem = m_check->verdict();
    if (!problem.isEmpty() && !m_damageTold) {
        m_damageTold = true;
        // Nothing more reaches a file that failed: SQLite refuses every write from here on.
        setReadOnly(true);
        if (m_onDamaged)
            m_onDamaged(problem);
    }
    if (m_check->state() == ProjectFileCheck::State::Unchecked && !m_damageTold) {
        m_damageTold = true;
        if (m_onUnchecked)
            m_onUnchecked(m_check->problem());
    }
    // The writes put off until the verdict: dropped with a damaged file.
    const ProjectFileCheck::State state = m_check->state();
    if (state == ProjectFileCheck::State::Passed || state == ProjectFileCheck::State::Unchecked) {
        for (auto& write : std::exchange(m_afterVerdict, {}))
            write();
    } else if (state == ProjectFileCheck::State::Damaged) {
        m_afterVerdict.clear();
    }
    return problem;
}

bool SQLiteDatabase::sqliteReadOnly() const
{
    return isConnected() && sqlite3_db_readonly(m_connection->db, "main") == 1;
}

bool SQLiteDatabase::isConnected() const
{
    return m_connection && m_connection->db;
}

bool SQLiteDatabase::inTransaction() const
{
    return isConnected() && !sqlite3_get_autocommit(m_connection->db);
}

bool SQLiteDatabase::createDatabaseFile()
{
    close();
    return open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool SQLiteDatabase::connect()
{
    if (isConnected()) {
        clearError();
        return true;
    }
    return open(m_readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
}

bool SQLiteDatabase::open(int flags, bool readNow)
{
    if (m_file.isEmpty()) {
        setError(SQLITE_CANTOPEN, QStringLiteral("no database file was given"));
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(m_file).constData(), &db, flags, nullptr);
    auto connection = std::make_shared<SQLiteConnection>();
    connection->busyTimeoutMs = m_busyTimeoutMs;
    connection->opening = m_opening;
    if (rc == SQLITE_OK)
        sqlite3_busy_handler(db, waitForLock, connection.get());
    // Read-only reaches attached files too.
    if (rc == SQLITE_OK && m_readOnly)
        rc = sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    // Pages are checked more closely as they are read, so a write meets damage in the pages it
    // touches before the check of the whole file has come to them.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA cell_size_check = 1", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && readNow) {
        // SQLite reads the file lazily; a read now tells a file that is not a database at once.
        rc = sqlite3_exec(db, kFirstRead, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        setError(rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        return false;
    }
    m_connection = std::move(connection);
    m_connection->db = db;
    clearError();
    return true;
}

bool SQLiteDatabase::connectHoldingRead(const CommitWait& wait)
{
    if (isConnected()) {
        clearError();
        return true;
    }
    if (!open(m_readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, false))
        return false;
    // A deferred begin takes no lock; the first read takes the read lock and keeps it.
    if (control("BEGIN") && runLocking(kFirstRead, wait))
        return true;
    if (!error())
        recordError(sqlite3_errcode(m_connection->db));
    const int code = m_errorCode;
    const QString message = m_errorMessage;
    close();
    setError(code, message);
    return false;
}

void SQLiteDatabase::setOpening(bool opening)
{
    m_opening = opening;
    if (m_connection)
        m_connection->opening = opening;
}

void SQLiteDatabase::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    if (m_connection)
        m_connection->busyTimeoutMs = milliseconds;
    if (m_check)
        m_check->setBusyTimeout(milliseconds);
}

void SQLiteDatabase::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (isConnected())
        control(readOnly ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0");
}

namespace {

// SQLite asks every this many virtual-machine steps whether to go on.
constexpr int kStepsBetweenChecks = 1000;

int stopWhenDue(void* connection)
{
    auto* c = static_cast<SQLiteConnection*>(connection);
    if (!c->deadline.hasExpired())
        return 0;
    c->stopped = true;
    return 1;
}

} // namespace

SQLiteDatabase::TimeLimit::TimeLimit(SQLiteDatabase& database, int milliseconds)
    : m_connection(database.m_connection)
{
    if (!m_connection || !m_connection->db)
        return;
    m_connection->deadline = QDeadlineTimer(milliseconds);
    m_connection->stopped = false;
    sqlite3_progress_handler(m_connection->db, kStepsBetweenChecks, stopWhenDue, m_connection.get());
}

SQLiteDatabase::TimeLimit::~TimeLimit()
{
    if (!m_connection)
        return;
    if (m_connection->db)
        sqlite3_progress_handler(m_connection->db, 0, nullptr, nullptr);
    m_connection->deadline = QDeadlineTimer(QDeadlineTimer::Forever);
}

bool SQLiteDatabase::TimeLimit::Stopped() const
{
    return m_connection && m_connection->stopped;
}

SQLiteDatabase::TextFunction::TextFunction(SQLiteDatabase& database, const char* name,
                                           std::function<QString(const QString&)> change)
    : m_connection(database.m_connection)
    , m_name(name)
    , m_change(std::move(change))
{
    if (!m_connection || !m_connection->db)
        return;
    const auto call = [](sqlite3_context* context, int, sqlite3_value** values) {
        const auto* self = static_cast<const TextFunction*>(sqlite3_user_data(context));
        sqlite3_value* value = values[0];
        const int type = sqlite3_value_type(value);
        // Nothing may leave for SQLite's C: a failure fails the statement instead.
        try {
            const double real = type == SQLITE_FLOAT ? sqlite3_value_double(value) : 0;
            const unsigned char* text = type == SQLITE_FLOAT ? nullptr : sqlite3_value_text(value);
            const QString stored = storedText(type, real, text, sqlite3_value_bytes(value));
            sqlite3_uint64 bytes = 0;
            char* const changed = sqliteText(self->m_change(stored), bytes);
            if (!changed)
                throw std::bad_alloc();
            sqlite3_result_text64(context, changed, bytes, sqlite3_free, SQLITE_UTF8);
        } catch (...) {
            sqlite3_result_error_nomem(context);
        }
    };
    // Only statements of the program's own call it, never a trigger or a view of the file.
    sqlite3_create_function_v2(m_connection->db, m_name.constData(), 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, this, call,
                               nullptr, nullptr, nullptr);
}

SQLiteDatabase::TextFunction::~TextFunction()
{
    if (m_connection && m_connection->db)
        sqlite3_create_function_v2(m_connection->db, m_name.constData(), 1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
}

void SQLiteDatabase::close()
{
    // A commit running off this thread ends first: it holds the connection.
    if (m_committer.joinable())
        m_committer.join();
    // A check still running is stopped, not waited for.
    m_check.reset();
    m_afterVerdict.clear();
    if (m_connection)
        m_connection->close();
    m_connection.reset();
}

bool SQLiteDatabase::control(const char* sql)
{
    return sqlite3_exec(m_connection->db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SQLiteDatabase::recordError(int code)
{
    setError(code, QString::fromUtf8(sqlite3_errmsg(m_connection->db)));
}

void SQLiteDatabase::setError(int code, const QString& message)
{
    m_errorCode = code;
    m_errorMessage = message;
    m_readError = false;
    m_prepareError = false;
}

void SQLiteDatabase::clearError()
{
    m_errorCode = 0;
    m_errorMessage.clear();
    m_readError = false;
    m_prepareError = false;
}

sqlite3_stmt* SQLiteDatabase::acquire(const QString& sql, QString* cacheKey)
{
    cacheKey->clear();
    if (!isConnected()) {
        setError(SQLITE_MISUSE, QStringLiteral("the database is not connected"));
        return nullptr;
    }
    // The connection is the statement's that runs off this thread: waiting for it here would
    // hold the window as long.
    if (refusedWhileBusyOffThread())
        return nullptr;
    if (sqlite3_stmt* statement = m_connection->takeIdle(sql)) {
        *cacheKey = sql;
        return statement;
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(m_connection->db, utf8.constData(), -1, SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (rc != SQLITE_OK) {
        recordError(rc);
        m_prepareError = true;
        return nullptr;
    }
    if (!statement) {
        setError(SQLITE_MISUSE, QStringLiteral("not an SQL statement"));
        return nullptr;
    }
    // One statement per call: text after it (a second statement) is refused, never run.
    while (tail && *tail && QChar::isSpace(static_cast<unsigned char>(*tail)))
        ++tail;
    if (tail && *tail) {
        sqlite3_stmt* second = nullptr;
        rc = sqlite3_prepare_v2(m_connection->db, tail, -1, &second, nullptr);
        sqlite3_finalize(second);
        if (rc != SQLITE_OK || second) {
            sqlite3_finalize(statement);
            setError(SQLITE_ERROR, QStringLiteral("only one statement can be run at a time"));
            return nullptr;
        }
    }
    *cacheKey = sql;
    return statement;
}

void SQLiteDatabase::release(sqlite3_stmt* statement, const QString& cacheKey)
{
    if (m_connection)
        m_connection->giveBack(statement, cacheKey);
    else
        sqlite3_finalize(statement);
}

bool SQLiteDatabase::bind(sqlite3_stmt* statement, const SqlParams& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        const int index = i + 1;
        int rc = SQLITE_OK;
        switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(statement, index);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(statement, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString: {
            sqlite3_uint64 bytes = 0;
            char* const utf8 = sqliteText(*static_cast<const QString*>(value.constData()), bytes);
            rc = utf8 ? sqlite3_bind_text64(statement, index, utf8, bytes, sqlite3_free, SQLITE_UTF8) : SQLITE_NOMEM;
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text64(statement, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            recordError(rc);
            return false;
        }
    }
    return true;
}

bool SQLiteDatabase::beginWriteIfNeeded(sqlite3_stmt* statement, QStringView keyword)
{
    // A write never waits for the check: the check works on a copy of its own.
    if (!sqlite3_stmt_readonly(statement))
        takeVerdict();
    if (isKeyword(keyword, QLatin1String("VACUUM"))) {
        if (inTransaction() && !commit())
            return false;
        return true;
    }
    if (sqlite3_stmt_readonly(statement) || inTransaction())
        return true;
    // The write lock first: a write that meets another program's lock waits for it behind the
    // installed wait, and the statement itself then meets none.
    return runLocking(beginStatement(), {});
}

bool SQLiteDatabase::execute(const QString& sql, const SqlParams& params)
{
    QString cacheKey;
    sqlite3_stmt* statement = acquire(sql, &cacheKey);
    if (!statement)
        return false;
    const QStringView keyword = leadingKeyword(sql);
    // A BEGIN inside the pending transaction is already done: SQLite does not nest them.
    if (inTransaction() && isKeyword(keyword, QLatin1String("BEGIN"))) {
        release(statement, cacheKey);
        clearError();
        return true;
    }
    if (!beginWriteIfNeeded(statement, keyword) || !bind(statement, params)) {
        release(statement, cacheKey);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    const bool ok = rc == SQLITE_DONE;
    if (ok)
        clearError();
    else
        recordError(rc);
    release(statement, cacheKey);
    return ok;
}

std::unique_ptr<RecordSet> SQLiteDatabase::select(const QString& sql, const SqlParams& params)
{
    QString cacheKey;
    sqlite3_stmt* statement = acquire(sql, &cacheKey);
    if (!statement) {
        if (m_connection && isLockCode(m_errorCode))
            ++m_connection->readsMetLock;
        return nullptr;
    }
    if (!beginWriteIfNeeded(statement, leadingKeyword(sql)) || !bind(statement, params)) {
        release(statement, cacheKey);
        return nullptr;
    }
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        recordError(rc);
        m_readError = !m_connection->stopped;
        if (isLockCode(rc))
            ++m_connection->readsMetLock;
        release(statement, cacheKey);
        return nullptr;
    }
    clearError();
    std::unique_ptr<RecordSet> rows(new RecordSet(m_connection, statement, cacheKey));
    if (rc == SQLITE_DONE)
        rows->finishRows();
    return rows;
}

quint64 SQLiteDatabase::readsMetLock() const
{
    return m_connection ? m_connection->readsMetLock : 0;
}

qint64 SQLiteDatabase::lastRowId() const
{
    return isConnected() ? sqlite3_last_insert_rowid(m_connection->db) : 0;
}

qint64 SQLiteDatabase::changes() const
{
    return isConnected() ? sqlite3_changes64(m_connection->db) : 0;
}

qint64 SQLiteDatabase::totalChanges() const
{
    return isConnected() ? sqlite3_total_changes64(m_connection->db) : 0;
}

SQLiteDatabase::ChangeMark SQLiteDatabase::changeMark() const
{
    if (!isConnected())
        return {};
    ChangeMark mark{m_connection->serial, sqlite3_total_changes64(m_connection->db), 0};
    sqlite3_stmt* version = nullptr;
    if (sqlite3_prepare_v2(m_connection->db, "PRAGMA data_version", -1, &version, nullptr) == SQLITE_OK
        && sqlite3_step(version) == SQLITE_ROW)
        mark.othersCommits = sqlite3_column_int64(version, 0);
    sqlite3_finalize(version);
    return mark;
}

bool SQLiteDatabase::insertRecord(const QString& table, const DatabaseRecord& record)
{
    QString sql = QStringLiteral("INSERT INTO ") + quoteIdentifier(table);
    if (record.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
        return execute(sql);
    }
    QStringList columns;
    QStringList marks;
    SqlParams values;
    for (const auto& [column, value] : record) {
        columns.append(quoteIdentifier(column));
        marks.append(QStringLiteral("?"));
        values.append(value);
    }
    sql += QStringLiteral(" (") + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
        + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    return execute(sql, values);
}

std::unique_ptr<RecordSet> SQLiteDatabase::tableSchema()
{
    return select(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
}

std::unique_ptr<RecordSet> SQLiteDatabase::fieldSchema(const QString& table)
{
    return select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
}

bool SQLiteDatabase::columnDeclaration(const QString& table, const QString& column, QString* declaredType,
                                       QString* collation)
{
    if (!isConnected() || refusedWhileBusyOffThread())
        return false;
    const char* type = nullptr;
    const char* sequence = nullptr;
    const int rc = sqlite3_table_column_metadata(m_connection->db, "main", table.toUtf8().constData(),
                                                 column.toUtf8().constData(), &type, &sequence, nullptr, nullptr,
                                                 nullptr);
    if (rc != SQLITE_OK) {
        recordError(rc);
        return false;
    }
    *declaredType = QString::fromUtf8(type ? type : "");
    *collation = QString::fromUtf8(sequence ? sequence : "BINARY");
    return true;
}

QString SQLiteDatabase::quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
