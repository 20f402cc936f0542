/*
 * Wraps an alias handle kept by the fmhost layer. The handle is made from an FSRef (relative to a
 * second item or minimal), taken over as given, or rebuilt from stored bytes. Destructor, which
 * the destructor calls, disposes of it. Both Resolve overloads go through resolve, which hands
 * FSResolveAlias the optional relative item's record and wraps the record it fills in a new FSRef.
 * Host status codes are kept in pLastError for LastError.
 */
#include "platform/macos/AliasData.h"

#include "host/FileManagerHost.h"
#include "platform/macos/FSRef.h"

AliasData::AliasData(qint32 aliasHandle)
    : pAliasHandle(aliasHandle)
{
}

AliasData::AliasData(const FSRef* target, const FSRef* relativeTo)
{
    if (!target) {
        pLastError = 2;
        throw NilObjectException();
    }
    const std::shared_ptr<fmhost::FSRef> targetRecord = target->GetFSRefStruct();
    const std::shared_ptr<fmhost::FSRef> relativeRecord = relativeTo ? relativeTo->GetFSRefStruct() : nullptr;
    fmhost::Handle handle = 0;
    // With relativeTo the host gets the relative record first; without one, a minimal alias is
    // built from the target alone.
    pLastError = relativeTo ? fmhost::FSNewAlias(relativeRecord.get(), targetRecord.get(), &handle)
                            : fmhost::FSNewAliasMinimal(targetRecord.get(), &handle);
    // Success is judged by the handle, not the status, so the host's code stays in pLastError when
    // this throws.
    if (handle == 0)
        throw NilObjectException();
    pAliasHandle = handle;
}

AliasData::AliasData(const QByteArray& bytes)
{
    // The handle is sized to the bytes; if HandleBytes gives no block, the handle is kept but left
    // unfilled.
    pAliasHandle = fmhost::NewHandle(qint32(bytes.size()));
    if (QByteArray* block = fmhost::HandleBytes(pAliasHandle))
        *block = bytes;
}

AliasData::~AliasData()
{
    Destructor();
}

void AliasData::Destructor()
{
    // Zeroing makes later GetData throw and resolve fail early instead of reaching the disposed
    // handle.
    fmhost::DisposeHandle(pAliasHandle);
    pAliasHandle = 0;
}

std::unique_ptr<FSRef> AliasData::Resolve(bool& changed)
{
    return resolve(nullptr, changed);
}

std::unique_ptr<FSRef> AliasData::Resolve(const FSRef* relativeTo, bool& changed)
{
    // An explicit null relativeTo is refused; only the one-argument overload resolves without a
    // relative item.
    if (!relativeTo) {
        pLastError = 2;
        return nullptr;
    }
    return resolve(relativeTo, changed);
}

std::unique_ptr<FSRef> AliasData::resolve(const FSRef* relativeTo, bool& changed)
{
    if (pAliasHandle == 0) {
        pLastError = 2;
        return nullptr;
    }
    auto record = std::make_shared<fmhost::FSRef>();
    bool wasChanged = false;
    const std::shared_ptr<fmhost::FSRef> from = relativeTo ? relativeTo->GetFSRefStruct() : nullptr;
    pLastError = fmhost::FSResolveAlias(from.get(), pAliasHandle, record.get(), &wasChanged);
    if (pLastError != 0)
        return nullptr;
    // changed is written only on success, so after a failure the caller's value is untouched.
    changed = wasChanged;
    return std::make_unique<FSRef>(std::move(record));
}

QByteArray AliasData::GetData() const
{
    if (pAliasHandle == 0)
        throw NilObjectException();
    const QByteArray* block = fmhost::HandleBytes(pAliasHandle);
    return block ? *block : QByteArray();
}
