/*
 * Asks the File Manager for the resource fork's name and keeps the result code in a file-level
 * variable, which LastError reads back.
 */
#include "platform/macos/CarbonFileSystem.h"

#include "host/FileManagerHost.h"

namespace CarbonFileSystem {

namespace {
qint32 pLastError = 0;
} // namespace

qint32 LastError()
{
    return pLastError;
}

QString GetResForkName()
{
    fmhost::HFSUniStr255 name;
    pLastError = fmhost::FSGetResourceForkName(&name);
    if (pLastError != 0)
        return QString();
    // The name's UTF-16 units are taken as they are, name.length of them.
    return QString(reinterpret_cast<const QChar*>(name.unicode), name.length);
}

} // namespace CarbonFileSystem
