#pragma once
// Another program's connection to a database file: it takes the file with a statement of its own
// (an exclusive lock, the write lock of BEGIN IMMEDIATE, or a read inside BEGIN) and holds it until
// it lets go, or goes.

#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace testlib {

class OtherProgram {
public:
    // Opens the file, and takes it with statement when one is given.
    explicit OtherProgram(const QString& file, const char* statement = nullptr)
    {
        if (sqlite3_open(QFile::encodeName(file).constData(), &m_db) == SQLITE_OK && statement)
            take(statement);
    }
    ~OtherProgram()
    {
        letGo();
        sqlite3_close(m_db);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Runs statement, which takes the file (or writes to it); false when it could not.
    bool take(const char* statement)
    {
        if (!m_db || sqlite3_exec(m_db, statement, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        m_holds = !sqlite3_get_autocommit(m_db);
        return true;
    }
    bool holds() const { return m_holds; }
    // Ends what it holds, keeping nothing of it.
    void letGo()
    {
        if (m_holds)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_holds = false;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_holds = false;
};

// Whether a third program can have the file to itself at once: nobody else holds any lock on it.
inline bool fileIsFree(const QString& file)
{
    OtherProgram third(file);
    return third.take("BEGIN EXCLUSIVE");
}

} // namespace testlib
