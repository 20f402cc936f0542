#pragma once
// A file written at a chosen place that replaces what the place holds only once it is whole:
// until commit, and after a cancel or a failed write, the place holds what it held, byte for
// byte. Whole means on the disk: the last buffered bytes are written and checked before the
// rename, and what the disk refused is told in its own words (errorString). Every file the
// program writes goes through here.
//
// The text is written beside the place and renamed over it. Where the folder takes no new file
// but the file itself may be written, the text gathers in a temporary file elsewhere and goes over
// the file in place at commit, its old bytes kept in another temporary file until the new ones
// are on the disk, and put back when a write fails. Only a kill during that copy can leave the
// file part new, part old.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include <memory>

class QTemporaryFile;

class ReplacingFile {
public:
    explicit ReplacingFile(const QString& path);
    // Without commit, leaves the place as it was.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // False, with errorString(), when the text can be written neither beside the place nor over
    // the file there.
    bool open();
    bool write(QByteArrayView bytes);
    // Puts the whole text in the place, on the disk; false, with errorString(), when it could
    // not, and then the place holds what it held (or, when even that failed, errorString() says
    // where a copy of it is kept).
    bool commit();
    // Drops what was written; the place holds what it held.
    void cancel();
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

private:
    bool fail(const QString& error);
    bool copyInPlace();

    const QString m_path;
    QSaveFile m_beside;
    // The text of a file written in place, until commit.
    std::unique_ptr<QTemporaryFile> m_gathered;
    QString m_error;
};
