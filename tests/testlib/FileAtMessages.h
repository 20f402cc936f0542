#pragma once
// What another program could do with a database file at the moment each message was shown:
// a message box waits for the user, and the program must not hold the file meanwhile.

#include "testlib/OtherProgram.h"
#include "testlib/TestDoubles.h"

#include <QList>
#include <QString>

#include <memory>

namespace testlib {

class FileAtMessages {
public:
    // From now on, as each message is shown, another program tries to read the file and to take
    // its write lock at once (then lets go).
    explicit FileAtMessages(const QString& file)
        : m_free(std::make_shared<QList<bool>>())
    {
        fw::test::TestDoubles::setOnMessage([file, free = m_free](const fw::MessageDialog&) {
            OtherProgram other(file);
            free->append(other.take("SELECT count(*) FROM sqlite_master") && other.take("BEGIN IMMEDIATE"));
        });
    }
    ~FileAtMessages() { fw::test::TestDoubles::setOnMessage({}); }
    FileAtMessages(const FileAtMessages&) = delete;
    FileAtMessages& operator=(const FileAtMessages&) = delete;

    // One entry per message shown, in order: true where the file was free.
    const QList<bool>& free() const { return *m_free; }
    // Messages were shown, and the file was free at every one.
    bool freeAtEach() const { return !m_free->isEmpty() && !m_free->contains(false); }

private:
    std::shared_ptr<QList<bool>> m_free;
};

} // namespace testlib
