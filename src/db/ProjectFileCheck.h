#pragma once
// The check of a whole project file once it is open: SQLite's full integrity check (an index that
// no longer matches its table included), run once, off the thread that opened the file, so a large
// file opens without waiting for it.
//
// The check never holds the file's lock for long: SQLite's backup copies the file, a few pages at
// a time, into a temporary database of the check's own (the file is locked for one step at a
// time, and a change to it meanwhile makes the copy begin again), and the integrity check runs on
// the copy. So the program's own writes go on while the file is checked: a commit waits at most
// for one step of the copy, never for the check.
//
// Only a corruption verdict is damage. A file another program holds locked past the busy time-out
// is not: the check then waits on for the lock to go, and runs once it can. Stopping (at quit)
// interrupts a running check instead of waiting for its end.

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
        // Interrupted, or it could not run for a reason that says nothing of the file.
        Stopped,
    };

    // onVerdict runs on this thread, from its event loop, when the check has passed or found damage.
    ProjectFileCheck(const QString& path, int busyTimeoutMs, std::function<void()> onVerdict);
    ~ProjectFileCheck() override;
    ProjectFileCheck(const ProjectFileCheck&) = delete;
    ProjectFileCheck& operator=(const ProjectFileCheck&) = delete;

    // Begins the check once the event loop runs (at once without one), so the rest of start-up
    // doesn't share the machine with it.
    void startWhenIdle();
    // Begins the check now unless it has begun.
    void start();
    // What the check found wrong, beginning it first when it has not begun and waiting while it
    // runs; empty when the file passed, and when there is no verdict (locked out, stopped).
    QString verdict();
    State state() const;
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

    // Whether an SQLite result code says the file is damaged.
    static bool isDamage(int code);

    // For tests: the statement the check runs, and how many checks have begun in this process.
    static void setStatement(const QByteArray& sql);
    static int launches();

private:
    void run(const QByteArray& sql);
    void finish(State state, const QString& problem);
    static int waitForLock(void* check, int count);
    static int onProgress(void* check);
    // Copies the file into copy; SQLite's code (SQLITE_OK when the copy is whole).
    int copyFile(sqlite3* source, sqlite3* copy);
    // The copy went on after a wait for the lock: the check runs again.
    void goingAgain();

    const QByteArray m_path;
    std::atomic<int> m_busyTimeoutMs;
    std::function<void()> m_onVerdict;
    bool m_begun = false;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::NotBegun;
    QString m_problem;
    // The connection to the copy while it is open, for an interrupt from another thread.
    sqlite3* m_db = nullptr;

    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_lockedOut = false;
    // Only the check's thread touches it: how long the present wait for the lock has lasted.
    QElapsedTimer m_lockWait;
};
