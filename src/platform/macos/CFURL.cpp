/*
 * Creates Core Foundation file URLs from paths or File Manager references and turns them back into
 * references and folder items. Every creating path stores its reference with replaceReference and
 * checks it, so a failed creation raises CFNilObjectException. GetFolderItem builds on GetFSRef,
 * and the FSRef wrapper then does the conversion to a folder item.
 */
#include "platform/macos/CFURL.h"

#include "framework/DesktopServices.h"
#include "host/CoreFoundationHost.h"
#include "platform/macos/CFString.h"
#include "platform/macos/FSRef.h"

namespace {
const QString kClass = QStringLiteral("CFURL");
} // namespace

CFURL::CFURL(const CFString* path, qint32 pathStyle, bool isDirectory)
{
    if (!path)
        throw NilObjectException();
    // Only the pointer is tested; the path's reference is passed to the host unchecked.
    replaceReference(cfhost::CFURLCreateWithFileSystemPath(path->GetReference(), pathStyle, isDirectory));
    AssertValidObject(QStringLiteral("Constructor"), kClass);
}

CFURL::CFURL(const QString& path, qint32 pathStyle, bool isDirectory)
    : CFURL(std::make_unique<CFString>(path).get(), pathStyle, isDirectory)
{
}

CFURL::CFURL(const FSRef* ref)
{
    constructFromFSRef(ref);
}

CFURL::CFURL(qint32 reference, bool retain)
    : CFObject(reference, retain)
{
}

void CFURL::constructFromFSRef(const FSRef* ref)
{
    // Unlike the path constructor, a null argument here raises CFNilObjectException.
    if (!ref)
        throw CFNilObjectException(QStringLiteral("Constructor"), kClass);
    const std::shared_ptr<fmhost::FSRef> record = ref->GetFSRefStruct();
    if (!record)
        throw NilObjectException();
    replaceReference(cfhost::CFURLCreateFromFSRef(record.get()));
    AssertValidObject(QStringLiteral("Constructor"), kClass);
}

CFURL& CFURL::operator=(const std::optional<FolderItem>& item)
{
    // The old URL is released first, so a conversion that raises leaves 0 held.
    replaceReference(0);
    const FSRef ref(item);
    constructFromFSRef(&ref);
    return *this;
}

std::unique_ptr<FSRef> CFURL::GetFSRef() const
{
    AssertValidObject(QStringLiteral("GetFSRef"), kClass);
    // The record is filled by the host and then shared with the returned FSRef.
    auto record = std::make_shared<fmhost::FSRef>();
    if (!cfhost::CFURLGetFSRef(pCFObjectRef, record.get()))
        return nullptr;
    return std::make_unique<FSRef>(std::move(record));
}

std::unique_ptr<CFString> CFURL::GetString() const
{
    AssertValidObject(QStringLiteral("GetString"), kClass);
    const qint32 string = cfhost::CFURLGetString(pCFObjectRef);
    if (string == 0)
        return nullptr;
    // A Get call does not hand over ownership, so the wrapper retains the string itself.
    return std::make_unique<CFString>(string, true);
}

std::optional<FolderItem> CFURL::GetFolderItem() const
{
    const std::unique_ptr<FSRef> ref = GetFSRef();
    if (!ref) {
        // The beep and the empty result are the only sign that the lookup failed; nothing is
        // raised.
        fw::DesktopServices::beep();
        return std::nullopt;
    }
    return ref->GetFolderItem();
}
