/*
 * Wraps one File Manager catalog record held through a shared pointer, so FSRef can pass the same
 * record to the File Manager and read the result through these accessors. Each accessor first
 * checks that a record is held and raises FSRefException 4 when none is.
 */
#include "platform/macos/FSCatalogInfo.h"

#include "platform/macos/FSRefException.h"

#include <cstring>

namespace {
constexpr qsizetype kPermissionBytes = sizeof(fmhost::FSCatalogInfo::permissions);
// Permissions and its setter copy exactly this many bytes; a host layout of another size stops the
// build.
static_assert(kPermissionBytes == 16);
} // namespace

FSCatalogInfo::FSCatalogInfo()
    : pFSCatalogInfoStruct(std::make_shared<fmhost::FSCatalogInfo>())
{
}

void FSCatalogInfo::requireRecord() const
{
    if (!pFSCatalogInfoStruct)
        throw FSRefException(4);
}

qint32 FSCatalogInfo::NodeID() const
{
    requireRecord();
    return pFSCatalogInfoStruct->nodeID;
}

void FSCatalogInfo::NodeID(qint32 id)
{
    requireRecord();
    pFSCatalogInfoStruct->nodeID = id;
}

QByteArray FSCatalogInfo::Permissions() const
{
    requireRecord();
    return QByteArray(reinterpret_cast<const char*>(pFSCatalogInfoStruct->permissions), kPermissionBytes);
}

void FSCatalogInfo::Permissions(const QByteArray* block)
{
    requireRecord();
    if (!block)
        throw NilObjectException();
    if (block->size() < kPermissionBytes)
        throw OutOfBoundsException();
    // Only the first 16 bytes are copied; any extra bytes in block are ignored.
    std::memcpy(pFSCatalogInfoStruct->permissions, block->constData(), size_t(kPermissionBytes));
}
