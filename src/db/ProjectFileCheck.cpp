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
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(m_path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        const std::lock_guard lock(m_mutex);
        if (m_stop)
            rc = SQLITE_INTERRUPT;
        else
            m_db = db;
    }
    QStringList report;
    if (rc == SQLITE_OK) {
        sqlite3_busy_handler(db, waitForLock, this);
        // Also catches a stop that came between the open and the first step, which an interrupt
        // of a connection running nothing would miss.
        sqlite3_progress_handler(db, kStepsBetweenLooks, onProgress, this);
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db, sql.constData(), -1, &check, nullptr);
        while (rc == SQLITE_OK && sqlite3_step(check) == SQLITE_ROW)
            report.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))));
        if (rc == SQLITE_OK)
            rc = sqlite3_finalize(check);
    }
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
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
    // Past the busy time-out the lock says nothing of the file: no write waits for the check any
    // longer, and the check goes on waiting for the lock to go.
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
    auto* self = static_cast<ProjectFileCheck*>(check);
    if (self->m_stop)
        return 1;
    // Steps taken after a wait for the lock: the lock is gone and the check runs again, so a
    // write waits for its verdict once more rather than meet its read lock at commit.
    if (self->m_lockedOut) {
        {
            const std::lock_guard lock(self->m_mutex);
            self->m_state = State::Running;
        }
        self->m_lockedOut = false;
    }
    return 0;
}
