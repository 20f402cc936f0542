#pragma once
// One File Manager reference: the opaque 80-byte record that names a file or folder on a mounted
// volume. It is made from a folder item, a volume and directory, a volume alone or a record, and
// turns back into a folder item by walking the catalog up to the volume's root and down again by
// name.
//
// Codes (LastError, FSRefException::Error):
//   0         success
//   2         no item: a nil folder item or one that does not exist
//   3         a work record can't be made, the object holds no record, or another failure
//   4         a constructor failed with an exception that is not an FSRefException
//   negative  a File Manager result, passed on; GetFolderItem sets -35 (no such volume) and -43
//             (item not found) itself

#include "host/FileManagerHost.h"
#include "host/FolderItem.h"
#include "platform/macos/FSRefException.h"

#include <QByteArray>

#include <memory>
#include <optional>

class AliasData;
class FSCatalogInfo;
class ForkRef;

class FSRef {
public:
    // The reference of an existing item; FSRefException 2 for none or a missing item.
    explicit FSRef(const std::optional<FolderItem>& item);
    // The reference of directory dirID on volume vRefNum.
    FSRef(qint32 vRefNum, qint32 dirID);
    // The reference of the volume's root folder; records and raises the File Manager's code.
    explicit FSRef(qint32 vRefNum);
    // Takes the record itself, shared with its maker; nullptr makes an object without a record.
    explicit FSRef(std::shared_ptr<fmhost::FSRef> record);

    // Conversion from a folder item: this object then names the item (or holds no record when the
    // item can't be had, and the FSRefException passes to the caller).
    FSRef& operator=(const std::optional<FolderItem>& item);

    // The record itself, not a copy; nullptr when none is held.
    std::shared_ptr<fmhost::FSRef> GetFSRefStruct() const { return pFSRefStruct; }
    // The item as a folder item; none on failure, with the reason in LastError.
    std::optional<FolderItem> GetFolderItem();
    qint32 LastError() const { return pLastError; }

    // The catalog information whichInfo names; the File Manager's code raises FSRefException.
    std::unique_ptr<FSCatalogInfo> GetCatalogInfo(qint32 whichInfo) const;
    // Writes what whichInfo names; records and answers the code (3 for a null info).
    qint32 SetCatalogInfo(const FSCatalogInfo* info, qint32 whichInfo);
    // The 16 permission bytes; failures raise as GetCatalogInfo.
    QByteArray GetPermissions() const;
    qint32 SetPermissions(const QByteArray* permissions);
    // Gives this item the source's permissions; when the source's last recorded code is not 0,
    // answers that and copies nothing.
    qint32 CopyPermissions(FSRef* source);
    // An alias of this item (relative to relativeTo when given).
    std::unique_ptr<AliasData> GetAlias(const FSRef* relativeTo) const;
    // The item's resource fork, open for writing (made when missing) or reading; nullptr with
    // the code recorded.
    std::unique_ptr<ForkRef> OpenResFork(bool write);
    qint32 DeleteResourceFork();

private:
    void construct(const std::optional<FolderItem>& item);
    void constructDirectory(qint32 vRefNum, qint32 dirID);
    void constructVolume(qint32 vRefNum);
    // Runs one way of making the record; whatever fails leaves no record behind, and an exception
    // that is not an FSRefException becomes FSRefException 4.
    template <class Make>
    void guarded(Make make);

    std::shared_ptr<fmhost::FSRef> pFSRefStruct;
    qint32 pLastError = 0;
};
