/*
 * Runs the other program's jobs on a thread with its own SQLite connection. post queues a job
 * under m_mutex and wakes the thread, which takes the front job, marks itself working and performs
 * it outside the lock. pending and waitIdle count the job in hand as well as the queued ones, so
 * waitIdle returns only once the last job has returned from perform. What the test may ask about
 * (done lines, moved keywords, renames begun, own sites) is written under the same mutex, while
 * m_own and the name counters stay on the thread. The destructor drops the queued jobs, sets
 * m_quit and joins, so a job already under way finishes first, delays and holds included.
 */
#include "testlib/OtherProgramAtWork.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <utility>

namespace testlib {

namespace {
// Long enough for any of the window's units to end on a loaded machine.
constexpr int kWaitForLocksMs = 20000;
} // namespace

// m_thread is built in the initializer list and declared last, so every other member, m_file
// included, exists before run() reads it.
OtherProgramAtWork::OtherProgramAtWork(const QString& file, qint64 site, qint64 otherSite)
    : m_file(file)
    , m_site(site)
    , m_otherSite(otherSite)
    , m_thread([this] { run(); })
{
}

OtherProgramAtWork::~OtherProgramAtWork()
{
    {
        std::lock_guard lock(m_mutex);
        // Jobs not yet started are dropped here; a job inside perform keeps running, and join
        // below waits for it.
        m_quit = true;
        m_jobs.clear();
    }
    m_changed.notify_all();
    m_thread.join();
}

void OtherProgramAtWork::post(const Job& job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(job);
    }
    // notify_all because waitIdle callers wait on the same condition variable as the thread:
    // notify_one could wake a waiter and leave the new job unstarted.
    m_changed.notify_all();
}

int OtherProgramAtWork::pending()
{
    std::lock_guard lock(m_mutex);
    // Two queued jobs with one in hand answer 3.
    return int(m_jobs.size()) + (m_working ? 1 : 0);
}

void OtherProgramAtWork::waitIdle()
{
    std::unique_lock lock(m_mutex);
    // The thread sets m_working in the same locked step as it pops, so there is no moment when the
    // queue is empty and a job is not yet counted.
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_working; });
}

QList<QPair<qint64, QString>> OtherProgramAtWork::takeDone()
{
    std::lock_guard lock(m_mutex);
    // m_done is left empty, so each line is handed out once.
    return std::exchange(m_done, {});
}

void OtherProgramAtWork::tell(const QString& what)
{
    std::lock_guard lock(m_mutex);
    // The time is taken under the lock, so lines stay in time order as they are appended.
    m_done.append({QDateTime::currentMSecsSinceEpoch(), what});
}

QMap<qint64, QString> OtherProgramAtWork::moved()
{
    std::lock_guard lock(m_mutex);
    // A copy made under the lock: the caller gets a snapshot the thread cannot change under it.
    return m_moved;
}

QSet<qint64> OtherProgramAtWork::mayHaveMoved()
{
    std::lock_guard lock(m_mutex);
    return m_mayHaveMoved;
}

int OtherProgramAtWork::renamesBegun(qint64 site)
{
    std::lock_guard lock(m_mutex);
    return m_renamesBegun.value(site);
}

QMap<qint64, QString> OtherProgramAtWork::ownSites()
{
    std::lock_guard lock(m_mutex);
    return m_ownSites;
}

int OtherProgramAtWork::change(const char* sql, const QList<QVariant>& values)
{
    sqlite3_stmt* stmt = nullptr;
    // Returns -1 when the statement does not prepare, and also when its step ends in anything but
    // SQLITE_DONE.
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    for (int i = 0; i < values.size(); ++i) {
        // Parameters are 1-based, hence i + 1; a QString is bound as text and any other value as
        // an integer through toLongLong.
        if (values.at(i).typeId() == QMetaType::QString) {
            const QByteArray text = values.at(i).toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, since the QByteArray is gone at the end
            // of the iteration.
            sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(stmt, i + 1, values.at(i).toLongLong());
        }
    }
    // A statement that matches no row still succeeds and answers 0, so callers compare with 1 to
    // know their row was there.
    const int changed = sqlite3_step(stmt) == SQLITE_DONE ? sqlite3_changes(m_db) : -1;
    sqlite3_finalize(stmt);
    return changed;
}

bool OtherProgramAtWork::isItsText(const QString& keyword)
{
    // Matches the whole text: "other 12" matches, "other 12b" and "other" do not.
    static const QRegularExpression its(QStringLiteral("^other \\d+$"));
    return its.match(keyword).hasMatch();
}

void OtherProgramAtWork::run()
{
    // The connection is opened on the thread that uses it.
    sqlite3_open(QFile::encodeName(m_file).constData(), &m_db);
    // The busy timeout makes its statements wait up to 20 s for the window's locks instead of
    // failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, kWaitForLocksMs);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            // Quit is checked before the queue, so no job starts once the destructor has asked to
            // quit.
            if (m_quit)
                break;
            job = m_jobs.front();
            m_jobs.pop_front();
            m_working = true;
        }
        perform(job);
        {
            std::lock_guard lock(m_mutex);
            m_working = false;
        }
        // Woken after m_working is cleared, so waitIdle sees the job ended.
        m_changed.notify_all();
    }
    sqlite3_close(m_db);
}

bool OtherProgramAtWork::exec(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void OtherProgramAtWork::perform(const Job& job)
{
    // The delay runs inside perform, so pending still counts the job while it waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(job.afterMs));
    switch (job.kind) {
    case Job::HoldRead:
    case Job::HoldWrite:
    case Job::HoldAll: {
        // A plain BEGIN takes no lock until the first read, so the SELECT is what takes the read
        // lock, and it is held until the transaction ends.
        const char* take = job.kind == Job::HoldRead ? "BEGIN; SELECT count(*) FROM suggested;"
            : job.kind == Job::HoldWrite             ? "BEGIN IMMEDIATE"
                                                     : "BEGIN EXCLUSIVE";
        // Indexed by job.kind, which here is HoldRead, HoldWrite or HoldAll, the enum's first
        // three values in that order.
        static const char* const names[] = {"a read lock", "the write lock", "the whole file"};
        if (exec(take)) {
            tell(QStringLiteral("the other program takes %1 for %2 ms")
                     .arg(QLatin1String(names[job.kind]))
                     .arg(job.holdMs));
            std::this_thread::sleep_for(std::chrono::milliseconds(job.holdMs));
            tell(QStringLiteral("the other program lets go"));
        }
        // Checked whether or not the take succeeded: BEGIN may have opened the transaction even
        // though the SELECT after it failed.
        if (!sqlite3_get_autocommit(m_db))
            exec("ROLLBACK");
        break;
    }
    case Job::Add: {
        // m_next advances even when the insert fails, so the first Add stores "other 1" and no
        // number is given twice.
        const QByteArray keyword = QStringLiteral("other %1").arg(m_next++).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) "
                           "VALUES (?,?,0,1,30)",
                           -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, keyword.constData(), int(keyword.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 2, m_site);
        if (sqlite3_step(stmt) == SQLITE_DONE) {
            // Keyed by rowid, so m_own.lastKey() is the keyword with the highest id.
            m_own.insert(sqlite3_last_insert_rowid(m_db), QString::fromUtf8(keyword));
            tell(QStringLiteral("the other program adds %1 \"%2\"")
                     .arg(sqlite3_last_insert_rowid(m_db))
                     .arg(QString::fromUtf8(keyword)));
        }
        sqlite3_finalize(stmt);
        break;
    }
    case Job::DeleteNewest: {
        if (m_own.isEmpty())
            break;
        const qint64 id = m_own.lastKey();
        // Taken out of m_own before the delete, so a keyword the delete no longer finds is not
        // tried again.
        const QByteArray keyword = m_own.take(id).toUtf8();
        // Only its own keyword as it stored it: one the user renamed is the user's now.
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, "DELETE FROM suggested WHERE id=? AND keyword=?", -1, &stmt, nullptr);
        sqlite3_bind_int64(stmt, 1, id);
        sqlite3_bind_text(stmt, 2, keyword.constData(), int(keyword.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_DONE && sqlite3_changes(m_db) == 1)
            tell(QStringLiteral("the other program deletes %1 \"%2\"").arg(id).arg(QString::fromUtf8(keyword)));
        sqlite3_finalize(stmt);
        break;
    }
    case Job::MoveNewest: {
        if (m_own.isEmpty() || m_otherSite == 0)
            break;
        const qint64 id = m_own.lastKey();
        const QString keyword = m_own.take(id);
        // One write transaction, so the delete and the insert commit together and the window
        // cannot write between them.
        if (!exec("BEGIN IMMEDIATE"))
            break;
        // When the text no longer matches, nothing is deleted, nothing is stored and the
        // transaction is rolled back.
        const bool deleted = change("DELETE FROM suggested WHERE id=? AND keyword=?", {id, keyword}) == 1;
        const bool stored = deleted
            && change("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) VALUES (?,?,0,1,30)",
                      {keyword, m_otherSite})
                == 1;
        const qint64 movedTo = sqlite3_last_insert_rowid(m_db);
        if (stored) {
            // Before the commit, while the write lock keeps the window from the keyword.
            std::lock_guard lock(m_mutex);
            // An id stays in this set even when the commit below fails, so it may hold ids that
            // never moved.
            m_mayHaveMoved.insert(movedTo);
        }
        if (!stored || !exec("COMMIT")) {
            exec("ROLLBACK");
            break;
        }
        {
            std::lock_guard lock(m_mutex);
            // Recorded only after the commit succeeded.
            m_moved.insert(movedTo, keyword);
        }
        tell(QStringLiteral("the other program moves %1 \"%2\" to site %3 as %4")
                 .arg(id)
                 .arg(keyword)
                 .arg(m_otherSite)
                 .arg(movedTo));
        break;
    }
    case Job::AddSite: {
        // m_nextSite is shared with RenameSite: AddSite, RenameSite, AddSite give other1,
        // renamed2, other3.
        const QString url = QStringLiteral("http://other%1.example").arg(m_nextSite++);
        if (change("INSERT INTO urls (url) VALUES (?)", {url}) != 1)
            break;
        const qint64 id = sqlite3_last_insert_rowid(m_db);
        {
            std::lock_guard lock(m_mutex);
            m_ownSites.insert(id, url);
        }
        tell(QStringLiteral("the other program adds site %1 \"%2\"").arg(id).arg(url));
        break;
    }
    case Job::DeleteSite: {
        // A copy taken under the lock, so the SQL below runs without holding m_mutex.
        QMap<qint64, QString> sites = ownSites();
        if (sites.isEmpty())
            break;
        const qint64 id = sites.lastKey();
        // A site the window renamed no longer matches its stored address and is not deleted.
        if (change("DELETE FROM urls WHERE id=? AND url=?", {id, sites.last()}) == 1)
            tell(QStringLiteral("the other program deletes site %1 \"%2\"").arg(id).arg(sites.last()));
        std::lock_guard lock(m_mutex);
        // Removed whether or not the delete happened, so the next DeleteSite tries the next newest
        // of its sites.
        m_ownSites.remove(id);
        break;
    }
    case Job::RenameSite: {
        const QMap<qint64, QString> sites = ownSites();
        // With job.site 0 and no site of its own, there is nothing to rename.
        const qint64 id = job.site != 0 ? job.site : sites.isEmpty() ? 0 : sites.lastKey();
        if (id == 0)
            break;
        const QString url = QStringLiteral("http://renamed%1.example").arg(m_nextSite++);
        {
            // Before the write: once the file shows the rename, it has been counted.
            std::lock_guard lock(m_mutex);
            // Counted even when the update below fails or finds no row with that id.
            ++m_renamesBegun[id];
        }
        if (change("UPDATE urls SET url=? WHERE id=?", {url, id}) != 1)
            break;
        {
            std::lock_guard lock(m_mutex);
            // Only its own sites are kept current, so renaming a site of the window's does not
            // make it one of its own, and a later DeleteSite matches the new address.
            if (m_ownSites.contains(id))
                m_ownSites.insert(id, url);
        }
        tell(QStringLiteral("the other program renames site %1 to \"%2\"").arg(id).arg(url));
        break;
    }
    }
}

} // namespace testlib
