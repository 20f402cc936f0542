#pragma once
// The check of a whole project file once it is open: SQLite's full integrity check (an index that
// no longer matches its table included), run once, on a read-only connection of its own, off the
// thread that opened the file, so a large file opens without waiting for it.
//
// Only a corruption verdict is damage. A file another program holds locked past the busy time-out
// is not: the check then waits on for the lock to go, keeping no write waiting meanwhile, and runs
// once it can. Stopping (at quit) interrupts a running check instead of waiting for its end.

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

    const QByteArray m_path;
    std::atomic<int> m_busyTimeoutMs;
    std::function<void()> m_onVerdict;
    bool m_begun = false;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::NotBegun;
    QString m_problem;
    // The check's connection while it is open, for an interrupt from another thread.
    sqlite3* m_db = nullptr;

    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_lockedOut = false;
    // Only the check's thread touches it: how long the present wait for the lock has lasted.
    QElapsedTimer m_lockWait;
};
