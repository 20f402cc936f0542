#include "db/ProjectFileCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

const QByteArray kIntegrityCheck = QByteArrayLiteral("PRAGMA integrity_check");

QByteArray& statement()
{
    static QByteArray sql = kIntegrityCheck;
    return sql;
}

std::atomic<int> g_launches = 0;
std::atomic<int> g_pagesPerStep = 0;

std::function<qint64(const QString&)>& roomForTests()
{
    static std::function<qint64(const QString&)> room;
    return room;
}

std::function<void(int)>& stepHook()
{
    static std::function<void(int)> hook;
    return hook;
}

thread_local bool t_checkThread = false;

// How often the check looks for a lock to go, and how often (in virtual-machine steps) it looks
// whether it should stop.
constexpr int kLockPollMs = 20;
constexpr int kStepsBetweenLooks = 1000;
// How long after the event loop has begun the check begins (a write before then begins it at once).
constexpr int kStartAfterMs = 200;
// Pages the copy takes per step: the file's lock is held for one step (a few milliseconds).
constexpr int kPagesPerStep = 256;
constexpr int kPauseBetweenStepsMs = 1;
// Another program's commits make the copy begin again; after this many it is taken in one read.
constexpr int kMaxRestarts = 2;
// What copyFile answers then: no SQLite code.
constexpr int kCopyAtOnce = -1;
// What the copy may grow by while it is made, and what it leaves free on any disk.
constexpr qint64 kGrowthMargin = 16 << 20;
constexpr qint64 kLeaveFree = 8 << 20;
// On the project's own disk the copy leaves at least the room of the file again (its journal and
// its growth), and never less than this.
constexpr qint64 kProjectWritesRoom = 64 << 20;
// The check on the file itself runs once our writes have paused this long.
constexpr int kQuietMs = 1000;

// The folder SQLite itself would put a temporary database in.
QString temporaryFolder()
{
    for (const char* name : {"SQLITE_TMPDIR", "TMPDIR"}) {
        const QString folder = qEnvironmentVariable(name);
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && QFileInfo(folder).isWritable())
            return folder;
    }
    return QDir::tempPath();
}

qint64 freeBytes(const QString& folder)
{
    if (roomForTests())
        return roomForTests()(folder);
    struct statvfs disk { };
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return -1;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

bool sameDisk(const QString& a, const QString& b)
{
    struct stat first { };
    struct stat second { };
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev;
}

} // namespace

ProjectFileCheck::ProjectFileCheck(const QString& path, sqlite3* source, int busyTimeoutMs,
                                   std::function<void()> onVerdict)
    : m_path(QFile::encodeName(path))
    , m_source(source)
    , m_busyTimeoutMs(busyTimeoutMs)
    , m_onVerdict(std::move(onVerdict))
{
    m_sinceWrite.start();
}

ProjectFileCheck::~ProjectFileCheck()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        if (m_db)
            sqlite3_interrupt(m_db);
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool ProjectFileCheck::onCheckThread()
{
    return t_checkThread;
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

void ProjectFileCheck::setRoomForTests(std::function<qint64(const QString&)> room)
{
    roomForTests() = std::move(room);
}

void ProjectFileCheck::setPagesPerStep(int pages)
{
    g_pagesPerStep = pages;
}

void ProjectFileCheck::setStepHook(std::function<void(int)> hook)
{
    stepHook() = std::move(hook);
}

void ProjectFileCheck::startWhenIdle()
{
    if (!QCoreApplication::instance()) {
        start();
        return;
    }
    // A moment after the event loop has begun: the main window's first paint goes first, without
    // the check's reading beside it. Dropped with this object when it goes first.
    QTimer::singleShot(kStartAfterMs, this, [this] { start(); });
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
    m_thread = std::thread([this, sql = statement()] {
        t_checkThread = true;
        run(sql);
    });
}

QString ProjectFileCheck::verdict()
{
    start();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_state != State::Running; });
    return m_state == State::Damaged ? m_problem : QString();
}

QString ProjectFileCheck::verdict(int milliseconds)
{
    start();
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_state != State::Running; });
    return m_state == State::Damaged ? m_problem : QString();
}

ProjectFileCheck::State ProjectFileCheck::state() const
{
    const std::lock_guard lock(m_mutex);
    return m_state;
}

QString ProjectFileCheck::problem() const
{
    const std::lock_guard lock(m_mutex);
    return m_state == State::Unchecked ? m_problem : QString();
}

void ProjectFileCheck::beforeWrite()
{
    std::unique_lock lock(m_mutex);
    m_sinceWrite.start();
    if (!m_readingInPlace)
        return;
    // The check's read ends at once (SQLite looks for an interrupt as it goes), and with it its
    // lock, which our commit would otherwise wait for.
    if (m_db)
        sqlite3_interrupt(m_db);
    m_changed.wait(lock, [this] { return !m_readingInPlace; });
}

void ProjectFileCheck::run(const QByteArray& sql)
{
    QString outcome;
    const Copy copy = checkCopy(sql, &outcome);
    if (copy == Copy::Stopped) {
        finish(State::Stopped, QString());
        return;
    }
    if (copy == Copy::Made) {
        finish(outcome == QLatin1String("ok") ? State::Passed : State::Damaged, outcome);
        return;
    }
    // No copy: the file itself is checked.
    QStringList report;
    QString message;
    const int rc = checkInPlace(sql, &report, &message);
    if (rc == SQLITE_OK && report == QStringList{QStringLiteral("ok")})
        finish(State::Passed, QString());
    else if (rc == SQLITE_OK)
        finish(State::Damaged, report.join(QLatin1Char('\n')));
    else if (isDamage(rc))
        finish(State::Damaged, message);
    else if (m_stop)
        finish(State::Stopped, QString());
    else
        finish(State::Unchecked, message);
}

ProjectFileCheck::Copy ProjectFileCheck::checkCopy(const QByteArray& sql, QString* outcome)
{
    const QString folder = temporaryFolder();
    const QString project = QFile::decodeName(m_path);
    const qint64 size = QFileInfo(project).size();
    const qint64 keepFree = sameDisk(folder, QFileInfo(project).absolutePath()) ? std::max(size, kProjectWritesRoom)
                                                                                : kLeaveFree;
    // A copy that can't fit is not begun: it would fail part-way, or take the room our own writes need.
    if (freeBytes(folder) < size + kGrowthMargin + keepFree)
        return Copy::NoRoom;

    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("pomrith-check-XXXXXX")));
    if (!file.open())
        return Copy::Failed;
    file.close();
    sqlite3* copy = nullptr;
    const auto openCopy = [&] {
        sqlite3_close_v2(copy);
        copy = nullptr;
        int rc = file.resize(0) ? SQLITE_OK : SQLITE_IOERR;
        if (rc == SQLITE_OK)
            rc = sqlite3_open_v2(QFile::encodeName(file.fileName()).constData(), &copy, SQLITE_OPEN_READWRITE, nullptr);
        // The copy is thrown away: nothing of it needs to survive a crash.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(copy, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        return rc;
    };
    int rc = openCopy();
    if (rc == SQLITE_OK)
        rc = copyFile(copy, folder, keepFree);
    if (rc == kCopyAtOnce) {
        // Begun anew in a file of its own: a copy left part-way, without a journal, holds together
        // no more than its pages do.
        rc = openCopy();
        if (rc == SQLITE_OK)
            rc = copyAtOnce(copy);
    }
    bool copied = false;
    if (rc == SQLITE_OK) {
        copied = true;
        QStringList report;
        setRunningOn(copy);
        // Also catches a stop that came between the copy and the first step, which an interrupt
        // of a connection running nothing would miss.
        sqlite3_progress_handler(copy, kStepsBetweenLooks, onProgress, this);
        rc = runStatement(copy, sql, &report);
        setRunningOn(nullptr);
        *outcome = rc == SQLITE_OK ? report.join(QLatin1Char('\n')) : QString::fromUtf8(sqlite3_errmsg(copy));
    }
    sqlite3_close_v2(copy);
    if (m_stop)
        return Copy::Stopped;
    // A whole copy holds the file's pages as they are: damage in it is the file's.
    if (copied && (rc == SQLITE_OK || isDamage(rc)))
        return Copy::Made;
    // Out of room, or the temporary folder failed us: the copy says nothing of the file. Nor does
    // a copy that failed as if damaged: the check of the file itself tells whose the damage was.
    return Copy::Failed;
}

int ProjectFileCheck::copyFile(sqlite3* copy, const QString& folder, qint64 keepFree)
{
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", m_source, "main");
    if (!backup)
        return sqlite3_errcode(copy);
    m_timesRead = 1;
    const int pages = g_pagesPerStep > 0 ? g_pagesPerStep.load() : kPagesPerStep;
    int copied = 0;
    int restarts = 0;
    int rc = SQLITE_OK;
    for (int step = 0; rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED; ++step) {
        if (m_stop) {
            rc = SQLITE_INTERRUPT;
            break;
        }
        if (stepHook())
            stepHook()(step);
        rc = sqlite3_backup_step(backup, pages);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            // Our own connection in the middle of a write is no other program's lock.
            waitForLock(sqlite3_txn_state(m_source, "main") != SQLITE_TXN_WRITE);
            continue;
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            break;
        lockGone();
        if (rc == SQLITE_DONE)
            break;
        const int progress = sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup);
        if (progress <= copied) {
            // Another program wrote to the file: the copy began again from its first page.
            ++m_timesRead;
            if (++restarts >= kMaxRestarts) {
                sqlite3_backup_finish(backup);
                return kCopyAtOnce;
            }
        }
        copied = progress;
        // The connection's lock isn't fair: without a pause the next step takes it again before a
        // waiting statement of the window's, which could wait for many steps.
        sqlite3_sleep(kPauseBetweenStepsMs);
        // Our commits grow the copy with the file, and others use the disk too: the copy gives
        // the room back before it takes what our own writes need.
        if (freeBytes(folder) < keepFree) {
            rc = SQLITE_FULL;
            break;
        }
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        return finished;
    return rc;
}

int ProjectFileCheck::copyAtOnce(sqlite3* copy)
{
    // One read of the whole file by a connection of the check's own: another program's commit
    // waits for it as for any reader, and our own connection stays free for the window's reads.
    sqlite3* reader = nullptr;
    int rc = sqlite3_open_v2(m_path.constData(), &reader, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_backup* backup = rc == SQLITE_OK ? sqlite3_backup_init(copy, "main", reader, "main") : nullptr;
    if (rc == SQLITE_OK && !backup)
        rc = sqlite3_errcode(copy);
    if (backup) {
        ++m_timesRead;
        do {
            if (m_stop) {
                rc = SQLITE_INTERRUPT;
                break;
            }
            rc = sqlite3_backup_step(backup, -1);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                waitForLock(true);
        } while (rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        lockGone();
        const int finished = sqlite3_backup_finish(backup);
        if (rc == SQLITE_DONE)
            rc = finished;
    }
    sqlite3_close_v2(reader);
    return rc;
}

int ProjectFileCheck::checkInPlace(const QByteArray& sql, QStringList* report, QString* message)
{
    sqlite3* reader = nullptr;
    int rc = sqlite3_open_v2(m_path.constData(), &reader, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_progress_handler(reader, kStepsBetweenLooks, onProgress, this);
    while (rc == SQLITE_OK && !m_stop) {
        {
            // A quiet moment: no write of ours for a while. Our next write ends the read again.
            std::unique_lock lock(m_mutex);
            while (!m_stop && !m_sinceWrite.hasExpired(kQuietMs))
                m_changed.wait_for(lock, std::chrono::milliseconds(kQuietMs - m_sinceWrite.elapsed() + 1));
            if (m_stop)
                break;
            m_readingInPlace = true;
            m_db = reader;
        }
        ++m_timesRead;
        report->clear();
        rc = runStatement(reader, sql, report);
        // A lock met at the start read nothing.
        if (rc == SQLITE_BUSY)
            --m_timesRead;
        {
            const std::lock_guard lock(m_mutex);
            m_readingInPlace = false;
            m_db = nullptr;
        }
        m_changed.notify_all();
        if (rc == SQLITE_BUSY) {
            waitForLock(true);
            rc = SQLITE_OK;
            continue;
        }
        lockGone();
        if (rc == SQLITE_INTERRUPT && !m_stop) {
            // Our write came: the check waits for the next quiet moment.
            rc = SQLITE_OK;
            continue;
        }
        break;
    }
    if (rc != SQLITE_OK)
        *message = reader ? QString::fromUtf8(sqlite3_errmsg(reader)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(reader);
    return m_stop ? SQLITE_INTERRUPT : rc;
}

int ProjectFileCheck::runStatement(sqlite3* db, const QByteArray& sql, QStringList* report)
{
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &check, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW)
        report->append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))));
    sqlite3_finalize(check);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void ProjectFileCheck::setRunningOn(sqlite3* db)
{
    const std::lock_guard lock(m_mutex);
    m_db = db;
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

void ProjectFileCheck::waitForLock(bool othersLock)
{
    // Timed by the clock from the first lock this step met: only a lock held past the busy
    // time-out says the file is locked out.
    if (!m_lockWait.isValid())
        m_lockWait.start();
    if (othersLock && !m_lockedOut && m_lockWait.hasExpired(m_busyTimeoutMs)) {
        {
            const std::lock_guard lock(m_mutex);
            m_state = State::LockedOut;
        }
        m_lockedOut = true;
        m_changed.notify_all();
    }
    sqlite3_sleep(kLockPollMs);
}

void ProjectFileCheck::lockGone()
{
    m_lockWait.invalidate();
    if (!m_lockedOut)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_state = State::Running;
    }
    m_lockedOut = false;
}

int ProjectFileCheck::onProgress(void* check)
{
    return static_cast<ProjectFileCheck*>(check)->m_stop ? 1 : 0;
}
