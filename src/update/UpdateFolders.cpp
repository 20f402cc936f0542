/*
 * Reports where the running program lives. The folder can be replaced for the whole process by a
 * path held in one static string.
 */
#include "update/UpdateFolders.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace UpdateFolders {

namespace {
QString& folderOverride()
{
    // Stays empty until setApplicationFolder is called, and empty means no override.
    static QString folder;
    return folder;
}
} // namespace

QString applicationDisplayName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString applicationFolder()
{
    return folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
}

void setApplicationFolder(const QString& folder)
{
    folderOverride() = folder;
}

} // namespace UpdateFolders
