#include "common/ReplacingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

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

bool ReplacingFile::write(QByteArrayView bytes)
{
    QFileDevice* device = m_gathered ? static_cast<QFileDevice*>(m_gathered.get()) : &m_beside;
    if (device->write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    return fail(device->errorString());
}

bool ReplacingFile::commit()
{
    if (!m_gathered) {
        if (m_beside.commit())
            return true;
        return fail(m_beside.errorString());
    }
    const bool copied = copyInPlace();
    m_gathered.reset();
    return copied;
}

bool ReplacingFile::copyInPlace()
{
    if (!m_gathered->flush() || !m_gathered->seek(0))
        return fail(m_gathered->errorString());
    const qint64 newSize = m_gathered->size();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite))
        return fail(file.errorString());
    const qint64 oldSize = file.size();
    constexpr qint64 kPiece = 1024 * 1024;
    QByteArray piece;
    const auto copy = [&](qint64 from, qint64 to) {
        if (!m_gathered->seek(from) || !file.seek(from))
            return false;
        for (qint64 at = from; at < to; at += piece.size()) {
            piece = m_gathered->read(std::min(kPiece, to - at));
            if (piece.isEmpty() || file.write(piece) != piece.size())
                return false;
        }
        return file.flush();
    };
    // What goes past the old end first: the only part that needs room on the disk, and one that
    // can be cut off again, leaving the old bytes as they were. The rest then only overwrites
    // bytes the file has.
    if (newSize > oldSize && !copy(oldSize, newSize)) {
        const QString error = file.error() != QFileDevice::NoError ? file.errorString() : m_gathered->errorString();
        file.resize(oldSize);
        return fail(error);
    }
    if (!copy(0, std::min(oldSize, newSize)) || (newSize < oldSize && !file.resize(newSize)))
        return fail(file.errorString());
    return true;
}

void ReplacingFile::cancel()
{
    m_gathered.reset();
    m_beside.cancelWriting();
}
