/*
 * Resolves the resource folder in a fixed order: a folder given to setResourceFolder, then
 * "Resources" beside the executable, then the build-time folder when that macro is defined.
 * GetNamedResource joins the base name and type and accepts only a regular file directly inside
 * that folder.
 */
#include "app/ResourceBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString& chosenFolder()
{
    static QString folder;
    return folder;
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}
} // namespace

QString ResourceBundle::GetResourceFolder()
{
    // A chosen folder that no longer exists answers "" instead of falling back to the usual
    // places.
    if (!chosenFolder().isEmpty())
        return isFolder(chosenFolder()) ? chosenFolder() : QString();
    // applicationDirPath needs an application object; without one, this step is skipped.
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/Resources");
        if (isFolder(beside))
            return beside;
    }
#ifdef POMRITH_BUILD_RESOURCE_DIR
    if (isFolder(QStringLiteral(POMRITH_BUILD_RESOURCE_DIR)))
        return QStringLiteral(POMRITH_BUILD_RESOURCE_DIR);
#endif
    return QString();
}

QString ResourceBundle::GetNamedResource(const QString& baseName, const QString& type)
{
    const QString folder = GetResourceFolder();
    if (folder.isEmpty() || baseName.isEmpty())
        return QString();
    const QString name = type.isEmpty() ? baseName : baseName + QLatin1Char('.') + type;
    // Only a plain file directly inside the folder counts: no subfolders, no way out of it.
    if (name.contains(QLatin1Char('/')))
        return QString();
    const QFileInfo file(QDir(folder).filePath(name));
    return file.isFile() ? file.filePath() : QString();
}

void ResourceBundle::setResourceFolder(const QString& path)
{
    chosenFolder() = path;
}
