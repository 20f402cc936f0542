#pragma once
// Stand-in for the File Manager calls that the FSRef wrapper makes, over the POSIX file system.
//
// A volume is a folder taken as the root of a tree, with a volume reference number. Every file or
// folder on a volume has a node id: the root folder is 2 and its parent 1 (as on the system this
// program comes from); other ids are handed out on first sight and stay with their path for the
// run. An FSRef record names a node by volume and id; its 80 bytes are opaque to callers and a
// record that this layer did not write is refused. Nothing here throws: every call answers a
// result code.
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

// ---- For the layer's own parts, the folder items and tests ------------------------------------

// The mounted volumes; by default one volume, -100, on "/". Tests replace the list.
QList<Volume> volumes();
void setVolumes(const QList<Volume>& list);
void resetVolumes();

// The volume that holds path (the one with the deepest root), or nullptr.
const Volume* volumeOf(const QString& absolutePath);
// The node id of an existing path's item (handed out on first sight); 0 when no volume holds it.
qint32 nodeIdOf(const QString& absolutePath);
// The record of an existing item at path.
OSErr makeRef(const QString& absolutePath, FSRef* ref);
// The path a record names; empty with the reason in error when it names nothing.
QString pathOf(const FSRef* ref, OSErr* error = nullptr);

} // namespace fmhost
