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
#include <utility>

namespace {

const QByteArray kIntegrityCheck = QByteArrayLiteral("PRAGMA integrity_check");

QByteArray& statement()
{
    static QByteArray sql = kIntegrityCheck;
    return sql;
}

std::atomic<int> g_launches = 0;
std::atomic<int> g_pagesPerStep = 0;
std::atomic<qint64> g_smallFileLimit = -1;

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
// whether it should stop or give way.
constexpr int kLockPollMs = 20;
constexpr int kOwnLockPollMs = 2;
constexpr int kStepsBetweenLooks = 1000;
// SQLite forgets an interrupt that comes between two statements: it is sent again this often
// until the check has let go.
constexpr int kInterruptAgainMs = 5;
// How long after the event loop has begun the check begins (a write before then begins it at once).
constexpr int kStartAfterMs = 200;
// Pages the copy takes per step: the program's connection is held for one step. The count follows
// the time a step takes, so that a step stays short on a busy machine and a slow disk.
constexpr int kPagesPerStep = 64;
constexpr int kFewestPagesPerStep = 4;
constexpr int kMostPagesPerStep = 1024;
constexpr qint64 kLongStepNs = 6'000'000;
constexpr qint64 kShortStepNs = 1'500'000;
constexpr int kPauseBetweenStepsMs = 1;
// The one-read copy's steps only let a stop or a write of ours in: the read lasts throughout.
constexpr int kPagesPerReadStep = 1024;
// Where a test sets the pages per step: the one-read copy's steps take this many times those.
constexpr int kReadStepsPerStep = 16;
// Another program's commits make the copy begin again; after this many it is taken in one read.
constexpr int kMaxRestarts = 2;
// What copyFile answers then, and what the one-read copy answers when it gave way to our write:
// no SQLite codes.
constexpr int kCopyAtOnce = -1;
constexpr int kGaveWay = -2;
// What the copy may grow by while it is made, and what it leaves free on any disk.
constexpr qint64 kGrowthMargin = 16 << 20;
constexpr qint64 kLeaveFree = 8 << 20;
// On the project's own disk the copy leaves at least the room of the file again (its journal and
// its growth), and never less than this.
constexpr qint64 kProjectWritesRoom = 64 << 20;
// In memory the copy leaves at least its own size again free, and never less than this.
constexpr qint64 kMemoryLeftFree = 512 << 20;
// The check on the file itself runs once our writes have paused this long.
constexpr int kQuietMs = 1000;
// A file this small is checked in well under a quarter of a second on an ordinary machine.
constexpr qint64 kSmallFileBytes = 2 << 20;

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
    if (folder == ProjectFileCheck::kMemory)
        return ProjectFileCheck::availableMemory();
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

const QString ProjectFileCheck::kMemory = QStringLiteral(":memory:");

ProjectFileCheck::ProjectFileCheck(const QString& path, sqlite3* source, int busyTimeoutMs,
                                   std::function<void()> onVerdict)
    : m_path(QFile::encodeName(path))
    , m_source(source)
    , m_small(QFileInfo(path).size() <= (g_smallFileLimit >= 0 ? g_smallFileLimit.load() : kSmallFileBytes))
    , m_busyTimeoutMs(busyTimeoutMs)
    , m_onVerdict(std::move(onVerdict))
{
}

ProjectFileCheck::~ProjectFileCheck()
{
    {
        std::unique_lock lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
        // The progress handler sees the stop at its next look; an interrupt ends SQLite's walk of
        // the pages, which doesn't call it, and is sent again should it fall between statements.
        while (m_begun && !m_done) {
            if (m_db)
                sqlite3_interrupt(m_db);
            m_changed.wait_for(lock, std::chrono::milliseconds(kInterruptAgainMs));
        }
    }
    // What is left to the thread (closing the copy, which for a large one takes a while) needs
    // nothing of this object, and no one waits for it.
    if (m_thread.joinable())
        m_thread.detach();
}

bool ProjectFileCheck::onCheckThread()
{
    return t_checkThread;
}

qint64 ProjectFileCheck::availableMemory()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = info.readLine(); !line.isEmpty(); line = info.readLine()) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        bool ok = false;
        const qint64 kilobytes = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kilobytes * 1024 : -1;
    }
    return -1;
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

void ProjectFileCheck::setSmallFileLimit(qint64 bytes)
{
    g_smallFileLimit = bytes;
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
        sqlite3* const copy = std::exchange(m_copy, nullptr);
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
            m_changed.notify_all();
        }
        // This object may be gone from here on.
        sqlite3_close_v2(copy);
    });
}

QString ProjectFileCheck::verdict()
{
    start();
    std::unique_lock lock(m_mutex);
    ++m_awaited;
    m_changed.wait(lock, [this] { return m_state != State::Running; });
    --m_awaited;
    return m_state == State::Damaged ? m_problem : QString();
}

QString ProjectFileCheck::verdict(int milliseconds)
{
    start();
    std::unique_lock lock(m_mutex);
    ++m_awaited;
    m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_state != State::Running; });
    --m_awaited;
    return m_state == State::Damaged ? m_problem : QString();
}

bool ProjectFileCheck::awaited() const
{
    const std::lock_guard lock(m_mutex);
    return m_awaited > 0;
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
    if (!m_holdsFile)
        return;
    // The check's read ends at once, and with it its lock, which our commit would otherwise wait
    // for. The flag can't be lost; the interrupt ends a walk of the pages that doesn't look at it.
    m_yield = true;
    while (m_holdsFile) {
        if (m_db)
            sqlite3_interrupt(m_db);
        m_changed.wait_for(lock, std::chrono::milliseconds(kInterruptAgainMs));
    }
}

bool ProjectFileCheck::holdFile(sqlite3* db, bool afterQuiet)
{
    std::unique_lock lock(m_mutex);
    // Waited for under the same lock as our writes mark their coming: none slips in between.
    while (afterQuiet && !m_stop && m_sinceWrite.isValid() && !m_sinceWrite.hasExpired(kQuietMs))
        m_changed.wait_for(lock, std::chrono::milliseconds(kQuietMs - m_sinceWrite.elapsed() + 1));
    if (m_stop)
        return false;
    m_holdsFile = true;
    m_yield = false;
    m_db = db;
    return true;
}

void ProjectFileCheck::releaseFile()
{
    const std::lock_guard lock(m_mutex);
    m_holdsFile = false;
    m_yield = false;
    m_db = nullptr;
    m_changed.notify_all();
}

bool ProjectFileCheck::ownTransaction() const
{
    return sqlite3_txn_state(m_source, "main") == SQLITE_TXN_WRITE;
}

void ProjectFileCheck::callHook(int step)
{
    if (stepHook())
        stepHook()(step);
}

void ProjectFileCheck::run(const QByteArray& sql)
{
    QString outcome;
    // In memory first: a step of that copy never waits for the disk, whose writes a busy system
    // may hold back for a long while, and our writes wait for the step.
    Copy copy = Copy::NoRoom;
    for (const Place place : {Place::Memory, Place::TemporaryFolder}) {
        copy = checkCopy(sql, place, &outcome);
        if (copy != Copy::NoRoom && copy != Copy::Failed)
            break;
        // Its room goes back before anything else is tried.
        sqlite3_close_v2(std::exchange(m_copy, nullptr));
        if (copy == Copy::Failed)
            break;
    }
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

ProjectFileCheck::Copy ProjectFileCheck::checkCopy(const QByteArray& sql, Place place, QString* outcome)
{
    const bool inMemory = place == Place::Memory;
    const QString folder = inMemory ? kMemory : temporaryFolder();
    const QString project = QFile::decodeName(m_path);
    const qint64 size = QFileInfo(project).size();
    qint64 keepFree = kLeaveFree;
    if (inMemory)
        keepFree = std::max(size, kMemoryLeftFree);
    else if (sameDisk(folder, QFileInfo(project).absolutePath()))
        keepFree = std::max(size, kProjectWritesRoom);
    // A copy that can't fit is not begun: it would fail part-way, or take the room our own writes
    // (or the machine) need.
    if (freeBytes(folder) < size + kGrowthMargin + keepFree)
        return Copy::NoRoom;

    m_copyName.clear();
    if (!inMemory) {
        QTemporaryFile file(QDir(folder).filePath(QStringLiteral("pomrith-check-XXXXXX")));
        file.setAutoRemove(false);
        if (!file.open())
            return Copy::Failed;
        m_copyName = QFile::encodeName(file.fileName());
    }
    const auto openCopy = [&] {
        sqlite3_close_v2(std::exchange(m_copy, nullptr));
        int rc = SQLITE_OK;
        if (!inMemory && !QFile::resize(QFile::decodeName(m_copyName), 0))
            rc = SQLITE_IOERR;
        if (rc == SQLITE_OK)
            rc = sqlite3_open_v2(inMemory ? ":memory:" : m_copyName.constData(), &m_copy, SQLITE_OPEN_READWRITE,
                                 nullptr);
        // The copy is thrown away: nothing of it needs to survive a crash.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(m_copy, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        return rc;
    };
    int rc = openCopy();
    if (rc == SQLITE_OK)
        rc = copyFile(m_copy, folder, keepFree);
    while (rc == kCopyAtOnce) {
        // Begun anew in a copy of its own: a copy left part-way, without a journal, holds together
        // no more than its pages do.
        rc = openCopy();
        if (rc == SQLITE_OK)
            rc = copyAtOnce(m_copy);
        if (rc != kGaveWay)
            break;
        // Our write came: the copy begins again through our connection, which keeps it current.
        rc = openCopy();
        if (rc == SQLITE_OK)
            rc = copyFile(m_copy, folder, keepFree);
    }
    bool copied = false;
    if (rc == SQLITE_OK) {
        copied = true;
        QStringList report;
        setRunningOn(m_copy);
        // Also catches a stop that came between the copy and the first step, which an interrupt
        // of a connection running nothing would miss.
        sqlite3_progress_handler(m_copy, kStepsBetweenLooks, onProgress, this);
        rc = runStatement(m_copy, sql, &report);
        setRunningOn(nullptr);
        *outcome = rc == SQLITE_OK ? report.join(QLatin1Char('\n')) : QString::fromUtf8(sqlite3_errmsg(m_copy));
    }
    // Out of the folder at once, while the copy is still open: removing a large file's name then
    // costs nothing, and its room comes back when the copy is closed, by the check's thread or by
    // the system at the process's end.
    if (!m_copyName.isEmpty())
        QFile::remove(QFile::decodeName(m_copyName));
    if (m_stop)
        return Copy::Stopped;
    // A whole copy holds the file's pages as they are: damage in it is the file's.
    if (copied && (rc == SQLITE_OK || isDamage(rc)))
        return Copy::Made;
    // Out of room: the copy is tried where there may be room. A temporary folder that failed us
    // says nothing of the file. Nor does a copy that failed as if damaged: the check of the file
    // itself tells whose the damage was.
    if ((rc & 0xff) == SQLITE_FULL)
        return Copy::NoRoom;
    return Copy::Failed;
}

int ProjectFileCheck::copyFile(sqlite3* copy, const QString& folder, qint64 keepFree)
{
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", m_source, "main");
    if (!backup)
        return sqlite3_errcode(copy);
    ++m_timesRead;
    const int fixedPages = g_pagesPerStep;
    int pages = fixedPages > 0 ? fixedPages : kPagesPerStep;
    int copied = 0;
    int restarts = 0;
    int rc = SQLITE_OK;
    for (int step = 0; rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED; ++step) {
        if (m_stop) {
            rc = SQLITE_INTERRUPT;
            break;
        }
        callHook(step);
        // A step refused while our own connection writes was refused by that write.
        const bool ownBefore = ownTransaction();
        QElapsedTimer took;
        took.start();
        rc = sqlite3_backup_step(backup, pages);
        const qint64 stepNs = took.nsecsElapsed();
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            waitForLock(!ownBefore && !ownTransaction());
            continue;
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            break;
        lockGone();
        if (rc == SQLITE_DONE)
            break;
        if (fixedPages <= 0 && stepNs > kLongStepNs)
            pages = std::max(pages / 2, kFewestPagesPerStep);
        else if (fixedPages <= 0 && stepNs < kShortStepNs)
            pages = std::min(pages * 2, kMostPagesPerStep);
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
        // Our commits grow the copy with the file, and others use the disk (and the memory) too:
        // the copy gives the room back before it takes what our own writes need.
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
    // Its steps only let a stop, or a write of ours, end it.
    sqlite3* reader = nullptr;
    int rc = sqlite3_open_v2(m_path.constData(), &reader, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK && !holdFile(nullptr, false))
        rc = SQLITE_INTERRUPT;
    else if (rc == SQLITE_OK)
        rc = sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr);
    // The read begins with the first page read and lasts until the end of the transaction.
    while (rc == SQLITE_OK || rc == SQLITE_BUSY) {
        if (m_stop || m_yield)
            break;
        rc = sqlite3_exec(reader, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc != SQLITE_BUSY)
            break;
        waitForLock(!ownTransaction());
    }
    sqlite3_backup* backup = rc == SQLITE_OK ? sqlite3_backup_init(copy, "main", reader, "main") : nullptr;
    if (rc == SQLITE_OK && !backup)
        rc = sqlite3_errcode(copy);
    if (backup) {
        lockGone();
        ++m_timesRead;
        for (int step = 0; rc == SQLITE_OK && !m_stop && !m_yield; ++step) {
            callHook(step);
            if (m_stop || m_yield)
                break;
            rc = sqlite3_backup_step(backup,
                                     g_pagesPerStep > 0 ? g_pagesPerStep * kReadStepsPerStep : kPagesPerReadStep);
        }
        const int finished = sqlite3_backup_finish(backup);
        if (rc == SQLITE_DONE)
            rc = finished;
    }
    sqlite3_close_v2(reader);
    const bool gaveWay = m_yield && !m_stop;
    releaseFile();
    if (m_stop)
        return SQLITE_INTERRUPT;
    return gaveWay ? kGaveWay : rc;
}

int ProjectFileCheck::checkInPlace(const QByteArray& sql, QStringList* report, QString* message)
{
    sqlite3* reader = nullptr;
    int rc = sqlite3_open_v2(m_path.constData(), &reader, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_progress_handler(reader, kStepsBetweenLooks, onProgress, this);
    for (int step = 0; rc == SQLITE_OK && !m_stop; ++step) {
        // A quiet moment: no write of ours for a while. Our next write ends the read again.
        if (!holdFile(reader, true))
            break;
        callHook(step);
        ++m_timesRead;
        report->clear();
        rc = runStatement(reader, sql, report);
        const bool gaveWay = m_yield;
        // A lock met at the start read nothing.
        if (rc == SQLITE_BUSY)
            --m_timesRead;
        releaseFile();
        if (rc == SQLITE_BUSY) {
            waitForLock(!ownTransaction());
            rc = SQLITE_OK;
            continue;
        }
        lockGone();
        if ((rc == SQLITE_INTERRUPT || gaveWay) && !m_stop) {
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
    // A stop or a write of ours that came before the statement runs: SQLite would forget its
    // interrupt as the statement begins.
    if (m_stop || m_yield) {
        sqlite3_finalize(check);
        return SQLITE_INTERRUPT;
    }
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
    if (!othersLock) {
        // Our own write transaction is no other program's lock: the clock for one starts anew
        // once our write is over.
        m_lockWait.invalidate();
        sqlite3_sleep(kOwnLockPollMs);
        return;
    }
    // Timed by the clock from the first lock of another program this step met: only a lock held
    // past the busy time-out says the file is locked out.
    if (!m_lockWait.isValid())
        m_lockWait.start();
    if (!m_lockedOut && m_lockWait.hasExpired(m_busyTimeoutMs)) {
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
    const auto* self = static_cast<ProjectFileCheck*>(check);
    return self->m_stop || self->m_yield ? 1 : 0;
}
