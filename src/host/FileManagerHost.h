#pragma once
// Stand-in for the File Manager calls that the FSRef wrapper makes, over the POSIX file system.
//
// A volume is a folder taken as the root of a tree, with a volume reference number. Every file or
// folder on a volume has a node id: the root folder is 2 and its parent 1 (as on the system this
// program comes from); other ids are handed out on first sight and stay with the node (its device
// and inode, and the file system's handle for it) for the run. An FSRef record names a node by
// volume and id, so it follows the node when it is renamed in its folder or a folder above it is
// renamed, and answers fnfErr once the node is gone, even when a new item has taken its name. A
// move to another folder is not followed. Its 80 bytes are opaque to callers and a record that
// this layer did not write is refused. Nothing here throws: every call answers a result code.
//
// Main thread only.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace fmhost {

using OSErr = qint16;
using UniChar = char16_t;

constexpr OSErr noErr = 0;
constexpr OSErr nsvErr = -35; // no such volume
constexpr OSErr fnfErr = -43; // file not found
constexpr OSErr paramErr = -50; // a bad argument, such as a record this layer did not write
constexpr OSErr dirNFErr = -120; // directory not found
constexpr OSErr eofErr = -39; // read past the end of a fork
constexpr OSErr ioErr = -36; // the file system refused a read or write
constexpr OSErr rfNumErr = -51; // no open fork with that number
constexpr OSErr wrPermErr = -61; // the fork is not open for writing
constexpr OSErr errFSForkNotFound = -1409; // the item has no such fork
constexpr OSErr afpAccessDenied = -5000; // the system refused: the caller may not make this change

// Which parts of the catalog information a call reads or writes.
constexpr quint32 kFSCatInfoNone = 0;
constexpr quint32 kFSCatInfoParentDirID = 8;
constexpr quint32 kFSCatInfoPermissions = 1024;

// The root folder of every volume and its parent.
constexpr qint32 fsRtDirID = 2;
constexpr qint32 fsRtParID = 1;

struct FSRef {
    quint8 hidden[80] = {};
};
static_assert(sizeof(FSRef) == 80);

struct FSSpec {
    qint16 vRefNum = 0;
    qint32 parID = 0;
    quint8 name[64] = {};
};

struct HFSUniStr255 {
    quint16 length = 0;
    UniChar unicode[255] = {};
};

struct FSCatalogInfo {
    quint16 nodeFlags = 0;
    qint16 volume = 0;
    qint32 parentDirID = 0;
    qint32 nodeID = 0;
    // Owner, group, mode and special bits, as four 32-bit words.
    quint32 permissions[4] = {};
};

// The parameter block of PBMakeFSRefSync and PBMakeFSRefUnicodeSync.
struct FSRefParam {
    qint16 ioVRefNum = 0;
    const FSRef* ref = nullptr; // the folder that holds name (Unicode call)
    qint32 nameLength = 0; // in UTF-16 code units
    const UniChar* name = nullptr;
    qint32 ioDirID = 0;
    FSSpec* spec = nullptr;
    FSRef* newRef = nullptr;
    quint32 textEncodingHint = 0;
};

// The parameter block of the fork calls.
struct FSForkIOParam {
    qint16 forkRefNum = 0;
    void* buffer = nullptr;
    quint32 requestCount = 0;
    quint32 actualCount = 0; // out
    qint16 positionMode = 0; // 0: the fork's current position; 1: positionOffset from the start
    qint64 positionOffset = 0; // also the fork's size after PBGetForkSizeSync
    qint8 permissions = 0; // 1 read, 2 write, 3 both
    const FSRef* ref = nullptr;
    qint32 forkNameLength = 0; // in UTF-16 code units; 0 names the data fork (the file itself)
    const UniChar* forkName = nullptr;
};

// A Memory Manager handle: a numbered, resizable block of bytes; 0 is none.
using Handle = qint32;

struct Volume {
    qint16 vRefNum = 0;
    QString rootPath; // absolute, without a trailing "/" except for "/" itself
};

// The reference of directory ioDirID on volume ioVRefNum (name must be null).
OSErr PBMakeFSRefSync(FSRefParam* block);
// The reference of the item named name inside the folder ref.
OSErr PBMakeFSRefUnicodeSync(FSRefParam* block);
// The root folder of volume into rootDirectory (volumeIndex 0 means: by number).
OSErr FSGetVolumeInfo(qint16 volume, qint32 volumeIndex, qint16* actualVolume, quint32 whichInfo,
    void* info, HFSUniStr255* volumeName, FSRef* rootDirectory);
// Fills whichever of the outputs are given: the node's catalog information, its name (a root
// folder's name is its volume's), its FSSpec and its parent's reference. ref and parentRef may
// be the same record.
OSErr FSGetCatalogInfo(const FSRef* ref, quint32 whichInfo, FSCatalogInfo* info, HFSUniStr255* outName,
    FSSpec* fsSpec, FSRef* parentRef);

// Sets what whichInfo names; permissions set the owner and group (the first two words) and then
// the mode bits (the third). What the system refuses answers afpAccessDenied, and nothing after
// the refused step is changed.
OSErr FSSetCatalogInfo(const FSRef* ref, quint32 whichInfo, const FSCatalogInfo* info);

// Forks. The resource fork of an item is a hidden file of our own beside it (".<name>.rsrc"),
// since extended attributes are not always available. Opening a fork for writing makes it when it
// is missing and otherwise keeps its bytes: write access also reads, and the mark starts at 0.
OSErr FSGetResourceForkName(HFSUniStr255* forkName);
OSErr PBOpenForkSync(FSForkIOParam* block);
OSErr PBDeleteForkSync(FSForkIOParam* block);
OSErr PBGetForkSizeSync(FSForkIOParam* block);
// Reads up to requestCount bytes into buffer (which must hold that many); eofErr when fewer
// were there.
OSErr PBReadForkSync(FSForkIOParam* block);
OSErr PBWriteForkSync(FSForkIOParam* block);
OSErr FSCloseFork(qint16 forkRefNum);

// The Memory Manager.
Handle NewHandle(qint32 size);
void DisposeHandle(Handle handle);
// The handle's bytes, or nullptr for none.
QByteArray* HandleBytes(Handle handle);

// Aliases: records of our own format in a handle, naming the target by path (and by its path from
// fromFile's folder, when made relative to one). Resolving finds the target by path first, then
// by the relative path, and then brings the record up to date (wasChanged).
OSErr FSNewAliasMinimal(const FSRef* target, Handle* alias);
OSErr FSNewAlias(const FSRef* fromFile, const FSRef* target, Handle* alias);
OSErr FSResolveAlias(const FSRef* fromFile, Handle alias, FSRef* target, bool* wasChanged);

// ---- For the layer's own parts, the folder items and tests ------------------------------------

// The mounted volumes; by default one volume, -100, on "/". Tests replace the list.
QList<Volume> volumes();
void setVolumes(const QList<Volume>& list);
void resetVolumes();

// The volume that holds path (the one with the deepest root), or nullptr.
const Volume* volumeOf(const QString& absolutePath);
// The node id of an existing path's item (handed out on first sight); 0 when no volume holds it
// or nothing is there.
qint32 nodeIdOf(const QString& absolutePath);
// The record of an existing item at path.
OSErr makeRef(const QString& absolutePath, FSRef* ref);
// The path where the node a record names is now; empty with the reason in error when it names
// nothing.
QString pathOf(const FSRef* ref, OSErr* error = nullptr);
// Tests: how many forks are open and how many handles are alive.
int openForkCount();
int liveHandleCount();

} // namespace fmhost
