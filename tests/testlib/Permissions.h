#pragma once
// Folders the user may not write to, for the tests of what the program does then.

#include <QDir>
#include <QFile>
#include <QString>

namespace testlib {

// Takes the write permission from folder (read and enter stay). False when the system lets the
// user write there all the same (running as root, say): such a test can't be made here.
inline bool makeUnwritable(const QString& folder)
{
    QFile::setPermissions(folder,
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                              | QFile::ExeOther);
    QFile probe(QDir(folder).filePath(QStringLiteral(".write-probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    probe.remove();
    return false;
}

// Gives the owner the write permission back.
inline void makeWritable(const QString& folder)
{
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace testlib
