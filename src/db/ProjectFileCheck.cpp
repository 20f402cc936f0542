#include "db/ProjectFileCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <sqlite3.h>

namespace {

const QByteArray kIntegrityCheck = QByteArrayLiteral("PRAGMA integrity_check");

QByteArray& statement()
{
    static QByteArray sql = kIntegrityCheck;
    return sql;
}

std::atomic<int> g_launches = 0;

// How often the check looks for the lock while another program holds it, and how often (in
// virtual-machine steps) it looks whether it should stop.
constexpr int kLockPollMs = 20;
constexpr int kStepsBetweenLooks = 1000;
// Pages the copy takes per step: the file's lock is held for one step (a few milliseconds).
constexpr int kPagesPerStep = 256;

} // namespace

ProjectFileCheck::ProjectFileCheck(const QString& path, int busyTimeoutMs, std::function<void()> onVerdict)
    : m_path(QFile::encodeName(path))
    , m_busyTimeoutMs(busyTimeoutMs)
    , m_onVerdict(std::move(onVerdict))
{
}

ProjectFileCheck::~ProjectFileCheck()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        if (m_db)
            sqlite3_interrupt(m_db);
    }
    if (m_thread.joinable())
        m_thread.join();
}

bool ProjectFileCheck::isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void ProjectFileCheck::setStatement(const QByteArray& sql)
{
    statement() = sql.isEmpty() ? kIntegrityCheck : sql;
}

int ProjectFileCheck::launches()
{
    return g_launches;
}

void ProjectFileCheck::startWhenIdle()
{
    if (!QCoreApplication::instance()) {
        start();
        return;
    }
    // Dropped with this object when it goes first.
    QMetaObject::invokeMethod(
        this, [this] { start(); }, Qt::QueuedConnection);
}

void ProjectFileCheck::start()
{
    if (m_begun)
        return;
    m_begun = true;
    ++g_launches;
    {
        const std::lock_guard lock(m_mutex);
        m_state = State::Running;
    }
    m_thread = std::thread([this, sql = statement()] { run(sql); });
}

QString ProjectFileCheck::verdict()
{
    start();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_state != State::Running; });
    return m_state == State::Damaged ? m_problem : QString();
}

ProjectFileCheck::State ProjectFileCheck::state() const
{
    const std::lock_guard lock(m_mutex);
    return m_state;
}

void ProjectFileCheck::run(const QByteArray& sql)
{
    sqlite3* source = nullptr;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(m_path.constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    // A private temporary database, gone when closed.
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2("", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        const std::lock_guard lock(m_mutex);
        if (m_stop)
            rc = SQLITE_INTERRUPT;
        else
            m_db = db;
    }
    if (rc == SQLITE_OK) {
        sqlite3_busy_handler(source, waitForLock, this);
        rc = copyFile(source, db);
    }
    QString message = QString::fromUtf8(sqlite3_errstr(rc));
    if (rc != SQLITE_OK && db && sqlite3_errcode(db) != SQLITE_OK)
        message = QString::fromUtf8(sqlite3_errmsg(db));
    else if (rc != SQLITE_OK && source && sqlite3_errcode(source) != SQLITE_OK)
        message = QString::fromUtf8(sqlite3_errmsg(source));
    // The file is free again: the rest runs on the copy.
    sqlite3_close_v2(source);
    QStringList report;
    if (rc == SQLITE_OK) {
        // Also catches a stop that came between the copy and the first step, which an interrupt
        // of a connection running nothing would miss.
        sqlite3_progress_handler(db, kStepsBetweenLooks, onProgress, this);
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db, sql.constData(), -1, &check, nullptr);
        while (rc == SQLITE_OK && sqlite3_step(check) == SQLITE_ROW)
            report.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))));
        if (rc == SQLITE_OK)
            rc = sqlite3_finalize(check);
        if (rc != SQLITE_OK)
            message = QString::fromUtf8(sqlite3_errmsg(db));
    }
    {
        const std::lock_guard lock(m_mutex);
        m_db = nullptr;
    }
    sqlite3_close_v2(db);

    if (rc == SQLITE_OK && report == QStringList{QStringLiteral("ok")})
        finish(State::Passed, QString());
    else if (rc == SQLITE_OK)
        finish(State::Damaged, report.join(QLatin1Char('\n')));
    else if (isDamage(rc))
        finish(State::Damaged, message);
    else
        finish(State::Stopped, QString());
}

int ProjectFileCheck::copyFile(sqlite3* source, sqlite3* copy)
{
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    if (!backup)
        return sqlite3_errcode(copy);
    int rc = SQLITE_OK;
    while (rc == SQLITE_OK) {
        if (m_stop) {
            rc = SQLITE_INTERRUPT;
            break;
        }
        // Waits for another program's lock in waitForLock, which gives up only at a stop.
        rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (rc == SQLITE_OK || rc == SQLITE_DONE)
            goingAgain();
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        return finished;
    return rc == SQLITE_BUSY && m_stop ? SQLITE_INTERRUPT : rc;
}

void ProjectFileCheck::finish(State state, const QString& problem)
{
    {
        const std::lock_guard lock(m_mutex);
        m_state = state;
        m_problem = problem;
    }
    m_changed.notify_all();
    if (state == State::Stopped || !QCoreApplication::instance())
        return;
    // The verdict reaches the opening thread through its event loop; a stop joins this thread
    // before the object goes, and the object takes its posted calls with it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_onVerdict)
                m_onVerdict();
        },
        Qt::QueuedConnection);
}

int ProjectFileCheck::waitForLock(void* check, int count)
{
    auto* self = static_cast<ProjectFileCheck*>(check);
    if (self->m_stop)
        return 0;
    if (count == 0 && !self->m_lockedOut)
        self->m_lockWait.start();
    // Past the busy time-out the lock says nothing of the file: the check goes on waiting for
    // the lock to go.
    if (!self->m_lockedOut && self->m_lockWait.hasExpired(self->m_busyTimeoutMs)) {
        {
            const std::lock_guard lock(self->m_mutex);
            self->m_state = State::LockedOut;
        }
        self->m_lockedOut = true;
        self->m_changed.notify_all();
    }
    sqlite3_sleep(kLockPollMs);
    return 1;
}

int ProjectFileCheck::onProgress(void* check)
{
    return static_cast<ProjectFileCheck*>(check)->m_stop ? 1 : 0;
}

void ProjectFileCheck::goingAgain()
{
    if (!m_lockedOut)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_state = State::Running;
    }
    m_lockedOut = false;
}
