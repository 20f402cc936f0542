/*
 * Builds and uses a File Manager reference record held through a shared pointer. Every constructor
 * and the assignment run through guarded, which clears the record on failure and turns foreign
 * exceptions into FSRefException 4. A folder item is resolved by first making its parent
 * directory's reference and then asking for the named child. Afterwards most operations record a
 * result code in pLastError, but the catalog-info getters raise instead. GetFolderItem reverses
 * the process by walking up the catalog and back down through FolderItem children.
 */
#include "platform/macos/FSRef.h"

#include "platform/macos/AliasData.h"
#include "platform/macos/CarbonFileSystem.h"
#include "platform/macos/FSCatalogInfo.h"
#include "platform/macos/ForkRef.h"

namespace {
// The text-encoding code of UTF-16 names.
constexpr quint32 kTextEncodingUnicodeDefault = 0x0100;
} // namespace

FSRef::FSRef(const std::optional<FolderItem>& item)
{
    construct(item);
}

FSRef::FSRef(qint32 vRefNum, qint32 dirID)
{
    guarded([&] { constructDirectory(vRefNum, dirID); });
}

FSRef::FSRef(qint32 vRefNum)
{
    guarded([&] { constructVolume(vRefNum); });
}

FSRef::FSRef(std::shared_ptr<fmhost::FSRef> record)
    : pFSRefStruct(std::move(record))
{
}

FSRef& FSRef::operator=(const std::optional<FolderItem>& item)
{
    construct(item);
    return *this;
}

template <class Make>
void FSRef::guarded(Make make)
{
    try {
        make();
    } catch (const FSRefException&) {
        // Dropping the record means a failed construction or assignment leaves no half-made or
        // earlier reference behind.
        pFSRefStruct.reset();
        throw;
    } catch (...) {
        pFSRefStruct.reset();
        throw FSRefException(4);
    }
}

void FSRef::construct(const std::optional<FolderItem>& item)
{
    guarded([&] {
        if (!item || !item->Exists())
            throw FSRefException(2);
        // An item without a parent is a volume root, so it is made from the volume number alone.
        if (!item->Parent()) {
            constructVolume(item->MacVRefNum());
            return;
        }
        // The parent folder's reference is made first; when that fails, its FSRefException passes
        // through guarded unchanged.
        const FSRef folder(item->MacVRefNum(), item->MacDirID());
        const QString name = item->Name();
        fmhost::FSSpec spec;
        auto record = std::make_shared<fmhost::FSRef>();
        fmhost::FSRefParam block;
        block.ref = folder.pFSRefStruct.get();
        // The name's UTF-16 storage is passed directly, so name must stay alive until the call
        // below returns.
        block.name = reinterpret_cast<const fmhost::UniChar*>(name.utf16());
        block.nameLength = qint32(name.size());
        block.spec = &spec;
        block.newRef = record.get();
        block.textEncodingHint = kTextEncodingUnicodeDefault;
        // The record is installed before the call; when the call fails, guarded resets it.
        pFSRefStruct = record;
        if (const fmhost::OSErr result = fmhost::PBMakeFSRefUnicodeSync(&block); result != fmhost::noErr)
            throw FSRefException(result);
    });
}

void FSRef::constructDirectory(qint32 vRefNum, qint32 dirID)
{
    fmhost::FSSpec spec;
    auto record = std::make_shared<fmhost::FSRef>();
    fmhost::FSRefParam block;
    // The volume number is narrowed to 16 bits to fit ioVRefNum.
    block.ioVRefNum = qint16(vRefNum);
    block.ioDirID = dirID;
    block.spec = &spec;
    block.newRef = record.get();
    pFSRefStruct = record;
    if (const fmhost::OSErr result = fmhost::PBMakeFSRefSync(&block); result != fmhost::noErr)
        throw FSRefException(result);
}

void FSRef::constructVolume(qint32 vRefNum)
{
    auto record = std::make_shared<fmhost::FSRef>();
    const fmhost::OSErr result
        = fmhost::FSGetVolumeInfo(qint16(vRefNum), 0, nullptr, fmhost::kFSCatInfoNone, nullptr, nullptr, record.get());
    // Unlike the other constructors, this one records the code before throwing, and it installs
    // the record only after success.
    pLastError = result;
    if (result != fmhost::noErr)
        throw FSRefException(result);
    pFSRefStruct = record;
}

std::optional<FolderItem> FSRef::GetFolderItem()
{
    if (!pFSRefStruct) {
        pLastError = 3;
        return std::nullopt;
    }
    fmhost::FSCatalogInfo info;
    fmhost::HFSUniStr255 name;
    fmhost::FSSpec spec;
    fmhost::FSRef parent;
    // The first call fetches the item's own name, its parent's id and the parent reference; spec
    // supplies the volume number used below.
    pLastError = fmhost::FSGetCatalogInfo(pFSRefStruct.get(), fmhost::kFSCatInfoParentDirID, &info, &name, &spec, &parent);
    if (pLastError != 0)
        return std::nullopt;
    const qint16 volumeNumber = spec.vRefNum;

    // Up to the volume's root, collecting the names on the way (the item's own first).
    QStringList names;
    // Stops at the volume root, whose parent id is fsRtParID, and the root's name is not
    // collected. For Vol/A/B.txt the list ends as [B.txt, A]. Empty names are skipped.
    while (info.parentDirID != fmhost::fsRtParID) {
        if (name.length > 0)
            names.append(QString(reinterpret_cast<const QChar*>(name.unicode), name.length));
        pLastError = fmhost::FSGetCatalogInfo(&parent, fmhost::kFSCatInfoParentDirID, &info, &name, &spec, &parent);
        if (pLastError != 0)
            return std::nullopt;
    }

    std::optional<FolderItem> item;
    // Finds the mounted volume with the same number; the first match wins.
    for (int i = 0; i < FolderItem::VolumeCount() && !item; ++i) {
        const std::optional<FolderItem> volume = FolderItem::Volume(i);
        if (volume && volume->MacVRefNum() == volumeNumber)
            item = volume;
    }
    if (!item) {
        pLastError = fmhost::nsvErr;
        return std::nullopt;
    }
    // And down again by name.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        item = item->Child(names[i]);
        if (!item) {
            pLastError = fmhost::fnfErr;
            return std::nullopt;
        }
    }
    return item;
}

std::unique_ptr<FSCatalogInfo> FSRef::GetCatalogInfo(qint32 whichInfo) const
{
    auto info = std::make_unique<FSCatalogInfo>();
    if (!info->GetFSCatalogInfoStruct())
        throw FSRefException(4);
    // Only the catalog record is asked for; the name, spec and parent outputs are passed as null.
    const fmhost::OSErr result = fmhost::FSGetCatalogInfo(pFSRefStruct.get(), quint32(whichInfo),
                                                          info->GetFSCatalogInfoStruct().get(), nullptr, nullptr,
                                                          nullptr);
    if (result != fmhost::noErr)
        throw FSRefException(result);
    return info;
}

qint32 FSRef::SetCatalogInfo(const FSCatalogInfo* info, qint32 whichInfo)
{
    if (!info || !info->GetFSCatalogInfoStruct() || !pFSRefStruct) {
        pLastError = 3;
        return 3;
    }
    pLastError = fmhost::FSSetCatalogInfo(pFSRefStruct.get(), quint32(whichInfo), info->GetFSCatalogInfoStruct().get());
    return pLastError;
}

QByteArray FSRef::GetPermissions() const
{
    // Failures raise from GetCatalogInfo, so this object's LastError is not changed.
    return GetCatalogInfo(fmhost::kFSCatInfoPermissions)->Permissions();
}

qint32 FSRef::SetPermissions(const QByteArray* permissions)
{
    FSCatalogInfo info;
    // A null or short block raises here, before anything is written to the file system.
    info.Permissions(permissions);
    return SetCatalogInfo(&info, fmhost::kFSCatInfoPermissions);
}

qint32 FSRef::CopyPermissions(FSRef* source)
{
    if (!source)
        throw NilObjectException();
    const QByteArray permissions = source->GetPermissions();
    // GetPermissions raises rather than records, so this checks a code left by the source's
    // earlier calls.
    if (source->LastError() != 0)
        return source->LastError();
    return SetPermissions(&permissions);
}

std::unique_ptr<AliasData> FSRef::GetAlias(const FSRef* relativeTo) const
{
    return std::make_unique<AliasData>(this, relativeTo);
}

namespace {
// The parameter block that names this item's resource fork.
fmhost::FSForkIOParam resourceForkBlock(const fmhost::FSRef* record, const QString& forkName)
{
    fmhost::FSForkIOParam block;
    block.ref = record;
    block.forkName = reinterpret_cast<const fmhost::UniChar*>(forkName.utf16());
    block.forkNameLength = qint32(forkName.size());
    return block;
}
} // namespace

std::unique_ptr<ForkRef> FSRef::OpenResFork(bool write)
{
    if (!pFSRefStruct) {
        pLastError = 3;
        return nullptr;
    }
    const QString name = CarbonFileSystem::GetResForkName();
    if (CarbonFileSystem::LastError() != 0) {
        pLastError = CarbonFileSystem::LastError();
        return nullptr;
    }
    fmhost::FSForkIOParam block = resourceForkBlock(pFSRefStruct.get(), name);
    // Permission 2 opens the fork for writing, 1 for reading only.
    block.permissions = write ? 2 : 1;
    pLastError = fmhost::PBOpenForkSync(&block);
    if (pLastError != 0)
        return nullptr;
    // The returned ForkRef owns the open fork and closes it when destroyed.
    return std::make_unique<ForkRef>(block.forkRefNum);
}

qint32 FSRef::DeleteResourceFork()
{
    if (!pFSRefStruct) {
        pLastError = 3;
        return 3;
    }
    const QString name = CarbonFileSystem::GetResForkName();
    fmhost::FSForkIOParam block = resourceForkBlock(pFSRefStruct.get(), name);
    // Only the delete's result is recorded and returned.
    pLastError = fmhost::PBDeleteForkSync(&block);
    return pLastError;
}
