/*
 * Answers a folder's path, first from a process-wide table of overrides keyed by the folder's enum
 * value, otherwise from Qt's writable standard locations. An override holds until clearOverrides
 * empties the table, and an override of empty text is returned as empty. Trash is the generic data
 * location with /Trash/files appended.
 */
#include "framework/SpecialFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QStandardPaths>

namespace fw {

namespace {
QHash<int, QString>& overrides()
{
    static QHash<int, QString> map;
    return map;
}
} // namespace

QString SpecialFolders::path(Folder folder)
{
    const auto it = overrides().constFind(static_cast<int>(folder));
    if (it != overrides().constEnd())
        return it.value();
    switch (folder) {
    case Folder::ApplicationSupport:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case Folder::Preferences:
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    case Folder::Trash:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Trash/files");
    case Folder::Application:
        // Without an application object the program's folder can't be asked for, so the current
        // directory is used.
        return QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                            : QDir::currentPath();
    }
    return QString();
}

void SpecialFolders::setOverride(Folder folder, const QString& path)
{
    overrides().insert(static_cast<int>(folder), path);
}

void SpecialFolders::clearOverrides()
{
    overrides().clear();
}

} // namespace fw
