#pragma once
// One File Manager catalog-information record: the item's node id and permissions. FSRef moves it
// between this object and the file system.

#include "host/FileManagerHost.h"

#include <QByteArray>

#include <memory>

class FSCatalogInfo {
public:
    // An empty record: node id 0, permissions all zero.
    FSCatalogInfo();

    // The record itself, not a copy.
    std::shared_ptr<fmhost::FSCatalogInfo> GetFSCatalogInfoStruct() const { return pFSCatalogInfoStruct; }
    qint32 NodeID() const;
    void NodeID(qint32 id);
    // A copy of the 16 permission bytes.
    QByteArray Permissions() const;
    // Copies the first 16 bytes of block; a null block raises NilObjectException, a shorter one
    // OutOfBoundsException.
    void Permissions(const QByteArray* block);

private:
    void requireRecord() const;

    std::shared_ptr<fmhost::FSCatalogInfo> pFSCatalogInfoStruct;
};
