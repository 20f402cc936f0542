/*
 * Turns absolute POSIX paths into FSRef records holding a volume reference number and a node id,
 * and turns those records back into paths. Volumes are path roots, and the volume with the longest
 * root that holds a path claims it. Node ids are handed out per volume on first sight and tied to
 * the node's device, inode and file-system handle, not to its path. A record therefore keeps
 * finding its item after a rename, by searching the folder that last held it, and that folder is
 * found the same way. The volume list and the per-volume node tables are process-wide state that
 * every call reads and extends.
 */
#include "host/FileManagerHost.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <optional>

namespace fmhost {

namespace {

// Returned by PBMakeFSRefUnicodeSync for a name that is empty, is a dot entry, or holds '/' or
// NUL.
constexpr OSErr bdNamErr = -37;
// pathOf answers paramErr for any FSRef whose hidden bytes do not start with this value.
constexpr quint32 kRecordMagic = 0x50465352; // "PFSR"
// Ids count up from here in each volume's table; the root is always fsRtDirID and is never stored,
// and value() returning 0 for an unknown node can never clash with a real id.
constexpr qint32 kFirstNodeId = 16;

// What our records hold inside their 80 opaque bytes.
struct RecordContent {
    // Copied whole into and out of FSRef::hidden with memcpy, so the bytes hold this exact layout,
    // padding included.
    quint32 magic;
    qint16 vRefNum;
    qint32 nodeId;
};

// What tells one node from another: its device and inode, and the file system's handle for it
// where the file system gives one. The handle also changes when an inode number is used again,
// so a file made anew under an old name is a new node.
struct NodeIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    // Empty when name_to_handle_at fails; two identities then differ only by device and inode.
    QByteArray handle;

    bool operator==(const NodeIdentity&) const = default;
};

// Hashes the same three fields that operator== compares, so equal identities always land in the
// same bucket.
size_t qHash(const NodeIdentity& identity, size_t seed = 0)
{
    return qHashMulti(seed, quint64(identity.device), quint64(identity.inode), identity.handle);
}

struct Node {
    NodeIdentity identity;
    QString path; // where the node was last seen
    // The id of the folder that held the node when it was last seen; fsRtDirID for items directly
    // under the root.
    qint32 parentId = 0;
};

struct NodeTable {
    // The reverse of nodes; idOnVolume updates both together, so each identity maps to the id
    // whose entry holds it.
    QHash<NodeIdentity, qint32> idOfNode;
    QHash<qint32, Node> nodes;
    qint32 next = kFirstNodeId;
};

struct State {
    QList<Volume> volumes = defaultVolumes();
    // Tables are made on demand by operator[], the first time a volume's item is looked up.
    QHash<qint16, NodeTable> nodes; // by volume reference number

    // One volume, reference number -100, rooted at "/".
    static QList<Volume> defaultVolumes() { return {Volume{-100, QStringLiteral("/")}}; }
};

State& state()
{
    static State s;
    return s;
}

QString clean(const QString& path)
{
    return QDir::cleanPath(path);
}

bool isUnder(const QString& path, const QString& root)
{
    // A root must match whole path components, so "/home/a" is under "/home" but "/homework" is
    // not; "/" holds every absolute path.
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

const Volume* volumeByNumber(qint16 vRefNum)
{
    for (const Volume& volume : state().volumes) {
        if (volume.vRefNum == vRefNum)
            return &volume;
    }
    return nullptr;
}

QString parentPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/a/b" gives "/a", and "/a" gives "/" because its only slash is at index 0.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The node at path itself (a link, not what it points to); none when nothing is there.
std::optional<NodeIdentity> identify(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // lstat does not follow links, so a symbolic link is a node of its own, apart from its target.
    if (::lstat(name.constData(), &status) != 0)
        return std::nullopt;
    NodeIdentity identity {status.st_dev, status.st_ino, {}};
    // Room for the largest handle; name_to_handle_at sets handle_bytes to the real size, which
    // then bounds the copy.
    alignas(file_handle) char storage[sizeof(file_handle) + MAX_HANDLE_SZ] = {};
    auto* handle = reinterpret_cast<file_handle*>(storage);
    handle->handle_bytes = MAX_HANDLE_SZ;
    int mount = 0;
    if (::name_to_handle_at(AT_FDCWD, name.constData(), handle, &mount, 0) == 0)
        identity.handle = QByteArray(reinterpret_cast<const char*>(handle->f_handle), qsizetype(handle->handle_bytes));
    return identity;
}

// The entry of folder that is the node, or empty when the folder holds none.
QString findInFolder(const QString& folder, const NodeIdentity& identity)
{
    const QDir dir(folder);
    // Hidden and system entries are listed so that dot-files and links can be found too; every
    // entry is lstat'd, so the cost grows with the size of the folder.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        if (identify(path) == identity)
            return path;
    }
    return QString();
}

qint32 parentIdOf(const Volume& volume, const QString& path);

// The node id of the item at path, handed out on first sight; 0 when nothing is there.
qint32 idOnVolume(const Volume& volume, const QString& path)
{
    // An exact string match, so callers pass cleaned paths.
    if (path == volume.rootPath)
        return fsRtDirID;
    const std::optional<NodeIdentity> identity = identify(path);
    if (!identity)
        return 0;
    const qint32 known = state().nodes[volume.vRefNum].idOfNode.value(*identity);
    // A known node still at the same path keeps its entry untouched.
    if (known != 0 && state().nodes[volume.vRefNum].nodes.value(known).path == path)
        return known;
    // New, or found at a new path: the parents come first (which adds to the table).
    const qint32 parentId = parentIdOf(volume, path);
    NodeTable& table = state().nodes[volume.vRefNum];
    // A node seen at a new path keeps its id: id 20 renamed from /v/a to /v/b stays 20, now with
    // the new path and parent.
    const qint32 id = known != 0 ? known : table.next++;
    table.idOfNode.insert(*identity, id);
    table.nodes.insert(id, Node {*identity, path, parentId});
    return id;
}

// Where node id is now: its last path while that is still the node, else the entry that is the
// node in the folder that last held it (a rename). Empty when the node is gone. That folder is
// found the same way; asking holds the nodes already on the way, so that parents recorded at
// different times can never send the search round in a circle.
QString pathOnVolume(const Volume& volume, qint32 id, QSet<qint32>* asking = nullptr)
{
    if (id == fsRtDirID)
        return volume.rootPath;
    // value() yields an empty Node for an id the table lacks, so an unknown id resolves to no
    // path.
    const Node node = state().nodes.value(volume.vRefNum).nodes.value(id);
    if (node.path.isEmpty())
        return QString();
    if (identify(node.path) == node.identity)
        return node.path;
    QSet<qint32> onTheWay;
    if (!asking)
        asking = &onTheWay;
    if (asking->contains(id))
        return QString();
    asking->insert(id);
    // Example: folder /v/x (id 17) is renamed /v/y while file id 18 sits at /v/x/f; node 18's path
    // fails, then node 17's, the root is scanned and /v/y is found, then /v/y is scanned and
    // /v/y/f is found.
    const QString folder = pathOnVolume(volume, node.parentId, asking);
    const QString found = folder.isEmpty() ? QString() : findInFolder(folder, node.identity);
    if (!found.isEmpty())
        state().nodes[volume.vRefNum].nodes[id].path = found;
    return found;
}

void writeRecord(FSRef* ref, qint16 vRefNum, qint32 nodeId)
{
    *ref = FSRef {};
    const RecordContent content {kRecordMagic, vRefNum, nodeId};
    std::memcpy(ref->hidden, &content, sizeof content);
}

void setName(HFSUniStr255* out, const QString& name)
{
    *out = HFSUniStr255 {};
    // Names longer than 255 UTF-16 units are cut to 255.
    const qsizetype n = qMin<qsizetype>(name.size(), 255);
    out->length = quint16(n);
    std::memcpy(out->unicode, name.utf16(), size_t(n) * sizeof(UniChar));
}

QString nameOf(const Volume& volume, const QString& path)
{
    if (path != volume.rootPath)
        return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // The root's name is the last folder of its path, or "/" for a root at "/".
    const QString name = QFileInfo(volume.rootPath).fileName();
    return name.isEmpty() ? QStringLiteral("/") : name;
}

void fillSpec(FSSpec* spec, qint16 vRefNum, qint32 parentId, const QString& name)
{
    *spec = FSSpec {};
    spec->vRefNum = vRefNum;
    spec->parID = parentId;
    // A Pascal string: a length byte, then at most 63 bytes of UTF-8.
    const QByteArray bytes = name.toUtf8().left(63);
    spec->name[0] = quint8(bytes.size());
    std::memcpy(spec->name + 1, bytes.constData(), size_t(bytes.size()));
}

qint32 parentIdOf(const Volume& volume, const QString& path)
{
    return path == volume.rootPath ? fsRtParID : idOnVolume(volume, parentPath(path));
}

OSErr finishMake(const Volume& volume, const QString& path, FSRefParam* block)
{
    // An item that does not exist yet gets no record; nothing is created here.
    if (!QFileInfo::exists(path))
        return fnfErr;
    if (!block->newRef)
        return paramErr;
    writeRecord(block->newRef, volume.vRefNum, idOnVolume(volume, path));
    if (block->spec)
        fillSpec(block->spec, volume.vRefNum, parentIdOf(volume, path), nameOf(volume, path));
    return noErr;
}

} // namespace

QList<Volume> volumes()
{
    return state().volumes;
}

// Clearing the node tables means that records made earlier keep resolving only to volume roots;
// their other ids are no longer known.
void setVolumes(const QList<Volume>& list)
{
    state().volumes.clear();
    state().nodes.clear();
    for (Volume volume : list) {
        volume.rootPath = clean(volume.rootPath);
        state().volumes.append(volume);
    }
}

void resetVolumes()
{
    setVolumes(State::defaultVolumes());
}

const Volume* volumeOf(const QString& absolutePath)
{
    const QString path = clean(absolutePath);
    const Volume* best = nullptr;
    for (const Volume& volume : state().volumes) {
        // The longest root wins: with roots "/" and "/mnt/usb", the path "/mnt/usb/x" belongs to
        // "/mnt/usb".
        if (isUnder(path, volume.rootPath) && (!best || volume.rootPath.size() > best->rootPath.size()))
            best = &volume;
    }
    return best;
}

qint32 nodeIdOf(const QString& absolutePath)
{
    const QString path = clean(absolutePath);
    const Volume* volume = volumeOf(path);
    return volume ? idOnVolume(*volume, path) : 0;
}

OSErr makeRef(const QString& absolutePath, FSRef* ref)
{
    // A relative path gives paramErr; it is never resolved against the working directory.
    if (!ref || !QDir::isAbsolutePath(absolutePath))
        return paramErr;
    const QString path = clean(absolutePath);
    const Volume* volume = volumeOf(path);
    if (!volume)
        return nsvErr;
    if (!QFileInfo::exists(path))
        return fnfErr;
    writeRecord(ref, volume->vRefNum, idOnVolume(*volume, path));
    return noErr;
}

QString pathOf(const FSRef* ref, OSErr* error)
{
    OSErr result = noErr;
    QString path;
    // Zeroed, so a null ref leaves a magic of 0 and falls to paramErr.
    RecordContent content {};
    if (ref)
        std::memcpy(&content, ref->hidden, sizeof content);
    if (!ref || content.magic != kRecordMagic) {
        result = paramErr;
    } else if (const Volume* volume = volumeByNumber(content.vRefNum); !volume) {
        result = nsvErr;
    } else {
        path = pathOnVolume(*volume, content.nodeId);
        // The node may be found yet gone by now, or be a link whose target is missing; both give
        // fnfErr with an empty path.
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            path.clear();
            result = fnfErr;
        }
    }
    if (error)
        *error = result;
    return path;
}

OSErr PBMakeFSRefSync(FSRefParam* block)
{
    // Only the folder form is served: name must be null, and the result is a record for the folder
    // ioDirID.
    if (!block || block->name)
        return paramErr;
    const Volume* volume = volumeByNumber(block->ioVRefNum);
    if (!volume)
        return nsvErr;
    // ioDirID must be the root or an id already handed out on this volume.
    const QString path = pathOnVolume(*volume, block->ioDirID);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return dirNFErr;
    return finishMake(*volume, path, block);
}

OSErr PBMakeFSRefUnicodeSync(FSRefParam* block)
{
    if (!block || block->nameLength < 0 || (block->nameLength > 0 && !block->name))
        return paramErr;
    OSErr error = noErr;
    const QString folder = pathOf(block->ref, &error);
    if (error != noErr)
        return error;
    if (!QFileInfo(folder).isDir())
        return dirNFErr;
    const QString name(reinterpret_cast<const QChar*>(block->name), block->nameLength);
    // A name never leaves its folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return bdNamErr;
    const QString path = folder == QLatin1String("/") ? QLatin1Char('/') + name : folder + QLatin1Char('/') + name;
    // The volume is chosen by the new path, so an entry that is another volume's root gets that
    // volume's record with fsRtDirID.
    const Volume* volume = volumeOf(path);
    return volume ? finishMake(*volume, path, block) : nsvErr;
}

OSErr FSGetVolumeInfo(qint16 volumeNumber, qint32 volumeIndex, qint16* actualVolume, quint32,
    void*, HFSUniStr255* volumeName, FSRef* rootDirectory)
{
    const Volume* volume = nullptr;
    // A positive index picks by position, counting from 1, and ignores volumeNumber; index 1 is
    // the first volume listed.
    if (volumeIndex > 0) {
        if (volumeIndex <= state().volumes.size())
            volume = &state().volumes[volumeIndex - 1];
    } else {
        volume = volumeByNumber(volumeNumber);
    }
    if (!volume)
        return nsvErr;
    if (actualVolume)
        *actualVolume = volume->vRefNum;
    if (volumeName)
        setName(volumeName, nameOf(*volume, volume->rootPath));
    // The root's record carries fsRtDirID and needs no table entry.
    if (rootDirectory)
        writeRecord(rootDirectory, volume->vRefNum, fsRtDirID);
    return noErr;
}

OSErr FSGetCatalogInfo(const FSRef* ref, quint32 whichInfo, FSCatalogInfo* info, HFSUniStr255* outName,
    FSSpec* fsSpec, FSRef* parentRef)
{
    OSErr error = noErr;
    const QString path = pathOf(ref, &error);
    if (error != noErr)
        return error;
    const Volume* volume = volumeOf(path);
    if (!volume)
        return nsvErr;
    // Worked out before any output is written, since outputs may share memory with ref.
    const qint32 parentId = parentIdOf(*volume, path);
    const QString name = nameOf(*volume, path);
    if (info) {
        if (whichInfo & kFSCatInfoParentDirID) {
            info->parentDirID = parentId;
            info->nodeID = idOnVolume(*volume, path);
            info->volume = volume->vRefNum;
        }
        if (whichInfo & kFSCatInfoPermissions) {
            // Unlike identify, stat follows links, so a link reports its target's owner and mode.
            struct stat status {};
            if (::stat(QFile::encodeName(path).constData(), &status) != 0)
                return fnfErr;
            info->permissions[0] = status.st_uid;
            info->permissions[1] = status.st_gid;
            info->permissions[2] = status.st_mode & 07777;
            info->permissions[3] = 0;
        }
    }
    if (outName)
        setName(outName, name);
    if (fsSpec)
        fillSpec(fsSpec, volume->vRefNum, parentId, name);
    // Last: parentRef may be the very record that was read.
    if (parentRef) {
        if (path == volume->rootPath)
            *parentRef = FSRef {};
        else
            writeRecord(parentRef, volume->vRefNum, parentId);
    }
    return noErr;
}

} // namespace fmhost
