/*
 * Wraps an open fork's reference number and makes the size, read, write and close calls on it,
 * each recording the File Manager's result in pLastError. Destructor closes the fork and zeroes
 * the number, so when it is called before the object goes, the real destructor has nothing left to
 * do.
 */
#include "platform/macos/ForkRef.h"

#include "host/FileManagerHost.h"

ForkRef::ForkRef(qint32 forkRefNum)
    : pForkRefNum(forkRefNum)
{
}

ForkRef::~ForkRef()
{
    Destructor();
}

void ForkRef::Destructor()
{
    if (pForkRefNum != 0) {
        pLastError = fmhost::FSCloseFork(qint16(pForkRefNum));
        pForkRefNum = 0;
    }
}

std::optional<qint64> ForkRef::GetSize()
{
    fmhost::FSForkIOParam block;
    block.forkRefNum = qint16(pForkRefNum);
    pLastError = fmhost::PBGetForkSizeSync(&block);
    if (pLastError != 0)
        return std::nullopt;
    // The File Manager reports the fork's size in the block's position offset.
    return block.positionOffset;
}

qint32 ForkRef::ReadData(qint32 offset, QByteArray* buffer)
{
    const std::optional<qint64> size = GetSize();
    // When the size can't be had, its code stays in LastError.
    if (pLastError != 0 || !size)
        return -1;
    if (!buffer) {
        pLastError = 2;
        return -1;
    }
    if (offset < 0) {
        pLastError = 3;
        return -1;
    }
    // For example, offset 100 into a 50-byte fork reads nothing and answers 0.
    if (*size <= offset)
        return 0;
    // Never more than the buffer holds.
    const qint64 count = qMin<qint64>(*size - offset, buffer->size());
    fmhost::FSForkIOParam block;
    block.forkRefNum = qint16(pForkRefNum);
    block.buffer = buffer->data();
    block.requestCount = quint32(count);
    // Position mode 1 counts the offset from the start of the fork.
    block.positionMode = 1;
    block.positionOffset = offset;
    pLastError = fmhost::PBReadForkSync(&block);
    return pLastError != 0 ? -1 : qint32(block.actualCount);
}

qint32 ForkRef::WriteData(const QByteArray* buffer)
{
    if (!buffer) {
        pLastError = 2;
        return 2;
    }
    fmhost::FSForkIOParam block;
    block.forkRefNum = qint16(pForkRefNum);
    block.buffer = const_cast<char*>(buffer->constData());
    block.requestCount = quint32(buffer->size());
    // Position mode 0 writes at the fork's current mark, not at a given offset.
    block.positionMode = 0;
    pLastError = fmhost::PBWriteForkSync(&block);
    return pLastError;
}
