#pragma once
// An open fork of a file, closed once when the object goes. Failures come back as results and are
// recorded in LastError (the codes of FSRef.h).

#include <QByteArray>

#include <optional>

class ForkRef {
public:
    explicit ForkRef(qint32 forkRefNum);
    ~ForkRef();
    ForkRef(const ForkRef&) = delete;
    ForkRef& operator=(const ForkRef&) = delete;

    qint32 GetRefNum() const { return pForkRefNum; }
    qint32 LastError() const { return pLastError; }
    // The fork's size; none on failure.
    std::optional<qint64> GetSize();
    // Reads from offset into buffer, as many bytes as both the fork (after offset) and the buffer
    // hold: the number read, 0 at or past the end, -1 on failure.
    qint32 ReadData(qint32 offset, QByteArray* buffer);
    // Writes the whole buffer at the fork's current position; the File Manager's result (2 for a
    // null buffer).
    qint32 WriteData(const QByteArray* buffer);
    // Closes the fork now; the object then holds none.
    void Destructor();

private:
    qint32 pForkRefNum;
    qint32 pLastError = 0;
};
