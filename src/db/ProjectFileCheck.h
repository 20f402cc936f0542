#pragma once
// The check of a whole project file once it is open: SQLite's full integrity check (an index that
// no longer matches its table included), run once, off the thread that opened the file, so a large
// file opens without waiting for it.
//
// The check never holds the file's lock for long. SQLite's backup copies the file, a few pages at a
// time, through the program's own connection into a database of the check's own, and the
// integrity check runs on the copy. A commit of ours waits at most for one short step of the copy,
// never for the check, and it keeps the copy current instead of making it begin again; another
// program's commit does make it begin again, and after a few such restarts the copy is taken in
// one read of the file, which a write of ours still ends at once.
//
// The copy goes where it fits: in memory when the file fits there comfortably, or else in the
// temporary folder, leaving the room the project's own writes need when the folder shares the
// project's disk. Where neither holds it, the check runs on the file itself, at a moment when no
// write of ours is pending, and gives way to the next write.
//
// Only a corruption verdict is damage. A file another program holds locked past the busy time-out
// is not: the check then waits on for the lock to go, and runs once it can. A check that can't run
// at all says why. Stopping (at quit) interrupts a running check instead of waiting for its end,
// and leaves closing its copy to the check's thread.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

class ProjectFileCheck : public QObject {
public:
    enum class State {
        NotBegun,
        Running,
        // Another program holds the file's lock past the busy time-out; the check runs once it goes.
        LockedOut,
        Passed,
        Damaged,
        // The check could not run at all (problem() says why); nothing is known of the file.
        Unchecked,
        // Interrupted by a stop.
        Stopped,
    };

    // source: the program's own connection to the file, which the copy reads through; it must
    // outlive this object. onVerdict runs on this thread, from its event loop, when the check has
    // passed, found damage or could not run.
    ProjectFileCheck(const QString& path, sqlite3* source, int busyTimeoutMs, std::function<void()> onVerdict);
    ~ProjectFileCheck() override;
    ProjectFileCheck(const ProjectFileCheck&) = delete;
    ProjectFileCheck& operator=(const ProjectFileCheck&) = delete;

    // Begins the check a moment after the event loop runs (at once without one), so the rest of
    // start-up doesn't share the machine with it.
    void startWhenIdle();
    // Begins the check now unless it has begun.
    void start();
    // What the check found wrong, beginning it first when it has not begun and waiting while it
    // runs; empty when the file passed, and when there is no verdict (locked out, unchecked,
    // stopped).
    QString verdict();
    // The same, waiting at most milliseconds for a running check.
    QString verdict(int milliseconds);
    State state() const;
    // Why the check could not run, when it is Unchecked.
    QString problem() const;
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }
    // How many times the check began reading the file from its start.
    int timesRead() const { return m_timesRead; }
    // Whether the file is small enough that its check is over in a moment on any machine: a write
    // may then wait for the verdict.
    bool small() const { return m_small; }
    // Whether a thread waits for the verdict; whether a write of ours waits for the check to let
    // go of the file; whether the check is being stopped.
    bool awaited() const;
    bool givingWay() const { return m_yield; }
    bool stopping() const { return m_stop; }

    // On the thread that writes, before a write or a commit of ours: a check holding a read of the
    // file itself gives way, ending its read at once.
    void beforeWrite();

    // Whether this thread is a check's: the program's connection then answers a lock at once.
    static bool onCheckThread();
    // Whether an SQLite result code says the file is damaged.
    static bool isDamage(int code);
    // What the system could give the process without swapping; -1 when it doesn't say.
    static qint64 availableMemory();

    // For tests: the statement the check runs, how many checks have begun in this process, the
    // free bytes of a folder in place of the disk's answer (and of the memory, asked as
    // kMemory), the pages a copy takes per step, a call on the check's thread before each step
    // of a copy and before each read of the file itself (given the step's number), and the size
    // up to which a file is small (below 0: the program's own).
    static void setStatement(const QByteArray& sql);
    static int launches();
    static void setRoomForTests(std::function<qint64(const QString& folder)> room);
    static void setPagesPerStep(int pages);
    static void setStepHook(std::function<void(int step)> hook);
    static void setSmallFileLimit(qint64 bytes);
    static const QString kMemory;

private:
    enum class Copy { Made, NoRoom, Failed, Stopped };
    enum class Place { TemporaryFolder, Memory };

    void run(const QByteArray& sql);
    // Copies the file into a database in place and checks the copy, which it leaves open.
    Copy checkCopy(const QByteArray& sql, Place place, QString* outcome);
    // Copies through the program's connection a few pages at a time; SQLite's code, or, after
    // too many restarts, a sign to copy all at once through a connection of the check's own.
    int copyFile(sqlite3* copy, const QString& folder, qint64 keepFree);
    int copyAtOnce(sqlite3* copy);
    // Checks the file itself at quiet moments; SQLite's code, the report in report.
    int checkInPlace(const QByteArray& sql, QStringList* report, QString* message);
    int runStatement(sqlite3* db, const QByteArray& sql, QStringList* report);
    // The check begins and ends a read of the file itself, which a write of ours ends at once;
    // false when it is to stop instead. afterQuiet: not before our writes have paused a while.
    bool holdFile(sqlite3* db, bool afterQuiet);
    void releaseFile();
    // Whether a refusal of the file's lock came from our own connection's write transaction.
    bool ownTransaction() const;
    // A step met a lock: waits a moment, timing the wait from the first lock of another program
    // that this step met.
    void waitForLock(bool othersLock);
    void lockGone();
    void setRunningOn(sqlite3* db);
    void finish(State state, const QString& problem);
    static int onProgress(void* check);
    void callHook(int step);

    const QByteArray m_path;
    sqlite3* const m_source;
    const bool m_small;
    std::atomic<int> m_busyTimeoutMs;
    std::function<void()> m_onVerdict;
    bool m_begun = false;
    std::thread m_thread;
    std::atomic<int> m_timesRead = 0;
    // Only the check's thread touches them: the copy, closed by that thread once this object is
    // free to go, and the disk copy's name.
    sqlite3* m_copy = nullptr;
    QByteArray m_copyName;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::NotBegun;
    QString m_problem;
    int m_awaited = 0;
    // The check's thread no longer touches this object.
    bool m_done = false;
    // The check's connection running a statement, for an interrupt from another thread.
    sqlite3* m_db = nullptr;
    // The check holds a read of the file itself, and when our last write came.
    bool m_holdsFile = false;
    QElapsedTimer m_sinceWrite;

    std::atomic<bool> m_stop = false;
    // A write of ours waits for the check's read of the file to end; looked at between statements
    // and by the progress handler, so it can't be lost as an interrupt between two statements is.
    std::atomic<bool> m_yield = false;
    std::atomic<bool> m_lockedOut = false;
    // Only the check's thread touches it: how long the present step has waited for a lock.
    QElapsedTimer m_lockWait;
};
