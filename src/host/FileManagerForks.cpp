// Catalog writes, forks, handles and aliases of the File Manager stand-in.

#include "host/FileManagerHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

namespace fmhost {

namespace {

// FSGetResourceForkName hands out this name, and forkFile maps it to the item's sidecar file; it
// is the only non-empty fork name that is accepted.
const QString kResourceForkName = QStringLiteral("RESOURCE_FORK");
// Every alias record begins with these bytes; FSResolveAlias rejects handle bytes without them.
const QByteArray kAliasMagic = QByteArrayLiteral("PALS\x01");

// Process-wide tables: open forks by reference number, and handle contents by handle number.
struct ForkState {
    QHash<qint16, std::shared_ptr<QFile>> open;
    // The first reference number tried by the next open; the qint16 cast wraps it round after
    // 32767.
    qint16 next = 1000;
    QHash<Handle, QByteArray> handles;
    Handle nextHandle = 1;
};

ForkState& state()
{
    static ForkState s;
    return s;
}

// The resource fork lives in a hidden file beside the item: "/a/b.txt" gives "/a/.b.txt.rsrc".
QString sidecarOf(const QString& path)
{
    const QFileInfo file(path);
    return file.dir().filePath(QLatin1Char('.') + file.fileName() + QStringLiteral(".rsrc"));
}

// The file a fork call names: the item itself for the data fork, its sidecar for the resource fork.
OSErr forkFile(const FSForkIOParam* block, QString* file)
{
    if (!block || block->forkNameLength < 0 || (block->forkNameLength > 0 && !block->forkName))
        return paramErr;
    OSErr error = noErr;
    const QString path = pathOf(block->ref, &error);
    if (error != noErr)
        return error;
    // Only regular files have forks; a folder gives paramErr.
    if (!QFileInfo(path).isFile())
        return paramErr;
    // The fork name is read as forkNameLength UTF-16 units.
    const QString name(reinterpret_cast<const QChar*>(block->forkName), block->forkNameLength);
    if (name.isEmpty())
        *file = path;
    else if (name == kResourceForkName)
        *file = sidecarOf(path);
    else
        return errFSForkNotFound;
    return noErr;
}

QFile* openFork(qint16 refNum)
{
    const auto it = state().open.constFind(refNum);
    // The QFile is owned by the table's shared_ptr; the pointer is good until FSCloseFork removes
    // it.
    return it == state().open.constEnd() ? nullptr : it.value().get();
}

bool sameMagic(const QByteArray& bytes)
{
    return bytes.startsWith(kAliasMagic);
}

QByteArray aliasRecord(const QString& targetPath, const QString& relativePath)
{
    // Example: target "/d/b.png" with relative "img/b.png" gives the magic, "/d/b.png", a NUL and
    // then "img/b.png"; the relative part is empty for a minimal alias.
    return kAliasMagic + targetPath.toUtf8() + '\0' + relativePath.toUtf8();
}

// The folder a relative alias path starts from: fromFile itself when it is a folder, else the
// folder that holds it.
QString baseFolder(const QString& fromPath)
{
    // "/docs/a.txt" gives "/docs", while the folder "/docs" gives itself.
    return QFileInfo(fromPath).isDir() ? fromPath : QFileInfo(fromPath).path();
}

// The File Manager's result for what the system refused.
OSErr resultOfErrno(int error)
{
    switch (error) {
    case EPERM:
    case EACCES:
        return afpAccessDenied;
    case ENOENT:
    case ENOTDIR:
        return fnfErr;
    default:
        return ioErr;
    }
}

} // namespace

// Only kFSCatInfoPermissions is acted on; any other bits are ignored and the result is still
// noErr. permissions holds uid, gid and mode, in that order.
OSErr FSSetCatalogInfo(const FSRef* ref, quint32 whichInfo, const FSCatalogInfo* info)
{
    OSErr error = noErr;
    const QString path = pathOf(ref, &error);
    if (error != noErr)
        return error;
    if (!info)
        return paramErr;
    if (whichInfo & kFSCatInfoPermissions) {
        const QByteArray name = QFile::encodeName(path);
        // Owner and group first: a new owner clears the set-id bits that the mode may ask for.
        if (::chown(name.constData(), uid_t(info->permissions[0]), gid_t(info->permissions[1])) != 0
            || ::chmod(name.constData(), mode_t(info->permissions[2] & 07777)) != 0)
            return resultOfErrno(errno);
    }
    return noErr;
}

OSErr FSGetResourceForkName(HFSUniStr255* forkName)
{
    if (!forkName)
        return paramErr;
    *forkName = HFSUniStr255 {};
    // The length counts UTF-16 units; the copy carries no terminator, and the rest stays zero from
    // the reset above.
    forkName->length = quint16(kResourceForkName.size());
    std::memcpy(forkName->unicode, kResourceForkName.utf16(), size_t(kResourceForkName.size()) * sizeof(UniChar));
    return noErr;
}

OSErr PBOpenForkSync(FSForkIOParam* block)
{
    QString file;
    if (const OSErr error = forkFile(block, &file); error != noErr)
        return error;
    // Bit value 2 of permissions asks for write access; without it a missing fork is
    // errFSForkNotFound.
    const bool write = block->permissions & 2;
    if (!write && !QFileInfo::exists(file))
        return errFSForkNotFound;
    auto fork = std::make_shared<QFile>(file);
    // Write access keeps what the fork holds, with the mark at its start; only a fork that did not
    // exist starts empty.
    if (!fork->open(write ? QIODevice::ReadWrite : QIODevice::ReadOnly))
        return ioErr;
    // Skips 0 and numbers in use: with next at 1000 and 1000 open, the fork gets 1001 and next
    // becomes 1002.
    qint16 refNum = state().next;
    while (refNum == 0 || state().open.contains(refNum))
        refNum = qint16(refNum + 1);
    state().next = qint16(refNum + 1);
    state().open.insert(refNum, fork);
    block->forkRefNum = refNum;
    return noErr;
}

OSErr PBDeleteForkSync(FSForkIOParam* block)
{
    QString file;
    if (const OSErr error = forkFile(block, &file); error != noErr)
        return error;
    if (!QFileInfo::exists(file))
        return errFSForkNotFound;
    // The data fork's file is the item's own path; any other file here is the sidecar.
    if (file == pathOf(block->ref)) {
        // The data fork: the file stays, empty.
        return QFile(file).resize(0) ? noErr : ioErr;
    }
    return QFile::remove(file) ? noErr : ioErr;
}

OSErr PBGetForkSizeSync(FSForkIOParam* block)
{
    QFile* fork = block ? openFork(block->forkRefNum) : nullptr;
    if (!fork)
        return rfNumErr;
    // The size comes back in positionOffset.
    block->positionOffset = fork->size();
    return noErr;
}

OSErr PBReadForkSync(FSForkIOParam* block)
{
    QFile* fork = block ? openFork(block->forkRefNum) : nullptr;
    if (!fork)
        return rfNumErr;
    block->actualCount = 0;
    // ReadOnly is part of ReadWrite, so forks opened for writing can be read too.
    if (!(fork->openMode() & QIODevice::ReadOnly))
        return paramErr;
    if ((block->requestCount > 0 && !block->buffer) || block->positionOffset < 0)
        return paramErr;
    // positionMode 1 reads from positionOffset counted from the start; any other mode reads on
    // from the current mark.
    if (block->positionMode == 1 && !fork->seek(block->positionOffset))
        return eofErr;
    const qint64 read = fork->read(static_cast<char*>(block->buffer), block->requestCount);
    if (read < 0)
        return ioErr;
    block->actualCount = quint32(read);
    // A short read is eofErr with the count still set: 100 bytes requested with 40 left gives
    // actualCount 40.
    return read < qint64(block->requestCount) ? eofErr : noErr;
}

OSErr PBWriteForkSync(FSForkIOParam* block)
{
    QFile* fork = block ? openFork(block->forkRefNum) : nullptr;
    if (!fork)
        return rfNumErr;
    block->actualCount = 0;
    // Only forks opened with write permission have WriteOnly in their mode.
    if (!(fork->openMode() & QIODevice::WriteOnly))
        return wrPermErr;
    if (block->requestCount > 0 && !block->buffer)
        return paramErr;
    if (block->positionMode == 1 && !fork->seek(block->positionOffset))
        return ioErr;
    const qint64 written = fork->write(static_cast<const char*>(block->buffer), block->requestCount);
    // Each write is flushed before returning; a failed write or flush leaves actualCount at 0.
    if (written < 0 || !fork->flush())
        return ioErr;
    block->actualCount = quint32(written);
    return noErr;
}

OSErr FSCloseFork(qint16 forkRefNum)
{
    // Dropping the table's only pointer destroys the QFile, which closes the file.
    return state().open.remove(forkRefNum) ? noErr : rfNumErr;
}

// Handles are numbers, not pointers; their bytes live in the table, zero-filled, and a negative
// size gives 0, which is never handed out.
Handle NewHandle(qint32 size)
{
    if (size < 0)
        return 0;
    Handle handle = state().nextHandle;
    while (handle <= 0 || state().handles.contains(handle))
        handle = handle < std::numeric_limits<Handle>::max() ? handle + 1 : 1;
    state().nextHandle = handle + 1;
    state().handles.insert(handle, QByteArray(size, '\0'));
    return handle;
}

void DisposeHandle(Handle handle)
{
    // An unknown handle is ignored.
    state().handles.remove(handle);
}

QByteArray* HandleBytes(Handle handle)
{
    const auto it = state().handles.find(handle);
    // Points into the table, so it may not outlive the next NewHandle or DisposeHandle.
    return it == state().handles.end() ? nullptr : &it.value();
}

OSErr FSNewAliasMinimal(const FSRef* target, Handle* alias)
{
    // With no reference item the record holds no relative path, so it resolves only by its
    // absolute path.
    return FSNewAlias(nullptr, target, alias);
}

OSErr FSNewAlias(const FSRef* fromFile, const FSRef* target, Handle* alias)
{
    if (!alias)
        return paramErr;
    *alias = 0;
    OSErr error = noErr;
    const QString targetPath = pathOf(target, &error);
    if (error != noErr)
        return error;
    QString relative;
    if (fromFile) {
        const QString fromPath = pathOf(fromFile, &error);
        if (error != noErr)
            return error;
        // Example: fromFile "/docs/a.txt" and target "/docs/img/b.png" give "img/b.png".
        relative = QDir(baseFolder(fromPath)).relativeFilePath(targetPath);
    }
    const QByteArray record = aliasRecord(targetPath, relative);
    *alias = NewHandle(qint32(record.size()));
    if (!*alias)
        return paramErr;
    *HandleBytes(*alias) = record;
    return noErr;
}

OSErr FSResolveAlias(const FSRef* fromFile, Handle alias, FSRef* target, bool* wasChanged)
{
    QByteArray* bytes = HandleBytes(alias);
    if (!bytes || !target || !sameMagic(*bytes))
        return paramErr;
    const QByteArray body = bytes->mid(kAliasMagic.size());
    const qsizetype zero = body.indexOf('\0');
    // Bytes without a NUL are read as the target path alone, with no relative path.
    const QString targetPath = QString::fromUtf8(zero < 0 ? body : body.left(zero));
    const QString relative = zero < 0 ? QString() : QString::fromUtf8(body.mid(zero + 1));
    if (wasChanged)
        *wasChanged = false;
    // The absolute path wins when something still exists there.
    if (makeRef(targetPath, target) == noErr)
        return noErr;
    if (relative.isEmpty() || !fromFile)
        return fnfErr;
    OSErr error = noErr;
    const QString fromPath = pathOf(fromFile, &error);
    if (error != noErr)
        return error;
    // Example: relative "img/b.png" from "/new/a.txt" gives "/new/img/b.png".
    const QString found = QDir::cleanPath(QDir(baseFolder(fromPath)).filePath(relative));
    if (makeRef(found, target) != noErr)
        return fnfErr;
    // The target moved with its reference item: the record now names where it is.
    *bytes = aliasRecord(found, relative);
    if (wasChanged)
        *wasChanged = true;
    return noErr;
}

int openForkCount()
{
    return int(state().open.size());
}

int liveHandleCount()
{
    return int(state().handles.size());
}

} // namespace fmhost
