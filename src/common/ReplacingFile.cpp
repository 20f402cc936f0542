#include "common/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

ReplacingFile::ReplacingFile(const QString& path)
    : m_path(path)
    , m_beside(path)
{
}

ReplacingFile::~ReplacingFile()
{
    cancel();
}

bool ReplacingFile::fail(const QString& error)
{
    m_error = error;
    return false;
}

bool ReplacingFile::open()
{
    // QSaveFile's own direct-write fallback would empty the file at once and leave it part-written
    // on a cancel: the text gathers elsewhere instead.
    if (m_beside.open(QIODevice::WriteOnly))
        return true;
    const QString besideError = m_beside.errorString();
    const QFileInfo place(m_path);
    if (!place.isFile() || !place.isWritable())
        return fail(besideError);
    // Writable now, so a refusal shows before the work rather than after it.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite))
        return fail(file.errorString());
    file.close();
    m_gathered = std::make_unique<QTemporaryFile>();
    if (!m_gathered->open()) {
        const QString error = m_gathered->errorString();
        m_gathered.reset();
        return fail(error);
    }
    return true;
}

namespace {

// Writes the whole of bytes; empty, or the error. Qt tells a write the disk cut short without a
// reason: the rest, written again, meets the refusal and gives it.
QString writeWhole(QFileDevice& file, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = file.write(bytes.data(), bytes.size());
        if (written <= 0)
            return file.errorString();
        bytes = bytes.sliced(written);
    }
    return QString();
}

// Puts the buffered bytes on the disk; empty, or the error, found the same way.
QString flushWhole(QFileDevice& file)
{
    qint64 left = -1;
    while (!file.flush()) {
        if (file.bytesToWrite() == left)
            return file.errorString();
        left = file.bytesToWrite();
    }
    return QString();
}

// Waits until the disk holds what was written to file; empty, or the error. A file system that
// can't be asked (it has nothing to sync) holds it already.
QString syncToDisk(const QFileDevice& file)
{
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return qt_error_string(errno);
    return QString();
}

} // namespace

bool ReplacingFile::write(QByteArrayView bytes)
{
    QFileDevice* device = m_gathered ? static_cast<QFileDevice*>(m_gathered.get()) : &m_beside;
    QString error = writeWhole(*device, bytes);
    // The gathered text goes to the disk as it comes, so a write that can't be done fails here,
    // during the work, and not at commit.
    if (error.isEmpty() && m_gathered)
        error = flushWhole(*m_gathered);
    return error.isEmpty() || fail(error);
}

bool ReplacingFile::commit()
{
    if (!m_gathered) {
        // QSaveFile's commit answers true when the last flush of its buffer fails, and renames the
        // short file over the place: the last bytes reach the disk, checked, before it renames.
        QString error = flushWhole(m_beside);
        if (error.isEmpty())
            error = syncToDisk(m_beside);
        if (error.isEmpty() && m_beside.commit())
            return true;
        if (error.isEmpty())
            error = m_beside.errorString();
        m_beside.cancelWriting();
        return fail(error);
    }
    const bool copied = copyInPlace();
    m_gathered.reset();
    return copied;
}

namespace {

// Copies the whole of from over the start of to; empty, or the error of the one that failed.
QString copyWhole(QFileDevice& from, QFileDevice& to)
{
    constexpr qint64 kPiece = 1024 * 1024;
    if (!from.seek(0))
        return from.errorString();
    if (!to.seek(0))
        return to.errorString();
    const qint64 size = from.size();
    for (qint64 at = 0; at < size;) {
        const QByteArray piece = from.read(std::min(kPiece, size - at));
        if (piece.isEmpty())
            return from.errorString();
        if (const QString error = writeWhole(to, piece); !error.isEmpty())
            return error;
        at += piece.size();
    }
    return flushWhole(to);
}

// Cuts or stretches file to size and waits until the disk holds it; empty, or the error.
QString settle(QFile& file, qint64 size)
{
    if (!file.resize(size))
        return file.errorString();
    return syncToDisk(file);
}

} // namespace

bool ReplacingFile::copyInPlace()
{
    // Unbuffered: a write that can't be done fails at that write, not at some later flush.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return fail(file.errorString());
    // The old bytes are kept elsewhere first: a write that fails part-way (a full disk, a quota,
    // a size limit, an I/O error) has them put back, so the file never stays half new, half old.
    const qint64 oldSize = file.size();
    // Named after the file, where a kill part-way leaves it.
    QTemporaryFile kept(QDir(QDir::tempPath()).filePath(QFileInfo(m_path).fileName() + QStringLiteral(".XXXXXX")));
    if (!kept.open())
        return fail(kept.errorString());
    if (const QString error = copyWhole(file, kept); !error.isEmpty())
        return fail(error);
    QString error = copyWhole(*m_gathered, file);
    if (error.isEmpty())
        error = settle(file, m_gathered->size());
    if (error.isEmpty())
        return true;
    // The new tail goes first: on a full disk that gives back the room the old bytes take.
    QString putBack = file.resize(std::min(file.size(), oldSize)) ? copyWhole(kept, file) : file.errorString();
    if (putBack.isEmpty())
        putBack = settle(file, oldSize);
    if (putBack.isEmpty())
        return fail(error);
    // What it held survives only in the copy: kept, and named, for the user to take it back.
    kept.setAutoRemove(false);
    return fail(QStringLiteral("%1\r\rWhat the file held could not be put back (%2): a copy of it is kept in \"%3\".")
                    .arg(error, putBack, QDir::toNativeSeparators(kept.fileName())));
}

void ReplacingFile::cancel()
{
    m_gathered.reset();
    m_beside.cancelWriting();
}
