#pragma once
// Another program working on a project file on a thread of its own, beside the window: it takes the
// file (a read lock, the write lock, or all of it) and holds it for a while, and it adds keywords
// of its own to a site and deletes them again, so SQLite gives their ids to the next keywords
// stored, or moves them to another site under the same id. It adds sites of its own and deletes
// them again, and renames sites. Each job waits its delay, then runs; the thread holds its lock
// while the window works.

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace testlib {

class OtherProgramAtWork {
public:
    struct Job {
        enum Kind {
            // BEGIN with a read: others may read, no one may commit.
            HoldRead,
            // BEGIN IMMEDIATE: others may read, no one else may write.
            HoldWrite,
            // BEGIN EXCLUSIVE: no one else may even read.
            HoldAll,
            // Stores the keyword "other <n>" as an organizer keyword of the site.
            Add,
            // Deletes the newest of its own keywords, if it still reads as it was stored.
            DeleteNewest,
            // Moves the newest of its own keywords to the other site: deletes it and stores the
            // same text there, which SQLite gives the same id when it was the newest keyword.
            MoveNewest,
            // Stores a site "http://other<n>.example" of its own.
            AddSite,
            // Deletes the newest of its own sites, if it still reads as it was stored.
            DeleteSite,
            // Renames the site of id `site` (0: the newest of its own) to "http://renamed<n>.example".
            RenameSite,
        };
        Kind kind = HoldRead;
        // How long the job waits before it runs, and how long a hold keeps the file.
        int afterMs = 0;
        int holdMs = 0;
        qint64 site = 0;
    };

    // Works on the site's keywords in the file; moves them to otherSite.
    OtherProgramAtWork(const QString& file, qint64 site, qint64 otherSite = 0);
    ~OtherProgramAtWork();
    OtherProgramAtWork(const OtherProgramAtWork&) = delete;
    OtherProgramAtWork& operator=(const OtherProgramAtWork&) = delete;

    void post(const Job& job);
    // The jobs posted and not yet done.
    int pending();
    // Waits until every job posted is done; nothing of the other program's is held then.
    void waitIdle();
    // What it did, each line after the time it was done (QDateTime::currentMSecsSinceEpoch), in
    // order; the lines are taken.
    QList<QPair<qint64, QString>> takeDone();
    // Whether a keyword's text is one this program gives its keywords.
    static bool isItsText(const QString& keyword);
    // The keywords it moved to the other site, by id, with their text: each is recorded once its
    // move is committed, so what this answers is in the file when the file is read after it.
    QMap<qint64, QString> moved();
    // The keywords it may have moved: each is recorded before its move is committed, so a keyword
    // the window could have met at the other site is in what this answers when asked after.
    QSet<qint64> mayHaveMoved();
    // How many renames of the site it began: each is counted before its write, so a rename the
    // file shows was counted when asked after the file was read.
    int renamesBegun(qint64 site);
    // Its own sites, by id, with their addresses as it stored them.
    QMap<qint64, QString> ownSites();

private:
    void run();
    void perform(const Job& job);
    bool exec(const char* sql);
    // Runs sql with the values bound (integers and texts); the rows it changed, -1 when it failed.
    int change(const char* sql, const QList<QVariant>& values);
    void tell(const QString& what);

    const QString m_file;
    const qint64 m_site;
    const qint64 m_otherSite;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_working = false;
    bool m_quit = false;
    QList<QPair<qint64, QString>> m_done;
    // Used on the thread only: its connection, the next keyword's number and its keywords by id.
    sqlite3* m_db = nullptr;
    int m_next = 1;
    QMap<qint64, QString> m_own;
    int m_nextSite = 1;
    // Shared with the test's thread, under m_mutex.
    QMap<qint64, QString> m_moved;
    QSet<qint64> m_mayHaveMoved;
    QMap<qint64, int> m_renamesBegun;
    QMap<qint64, QString> m_ownSites;
    std::thread m_thread;
};

} // namespace testlib
