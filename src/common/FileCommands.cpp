#include "common/FileCommands.h"

#include "framework/Localization.h"

#include <QFileInfo>

namespace FileCommands {

bool FileIsOK(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString GetFileSystemError(int code)
{
    switch (code) {
    case 100:
        return kFileError_DestDoesNotExist();
    case 101:
    case -35:
        return kFileError_FileNotFound();
    case 102:
        return kFileError_AccessDenied();
    case 103:
    case -41:
        return kFileError_NotEnoughMemory();
    case 104:
        return kFileError_FileInUse();
    case 105:
    case -37:
        return kFileError_InvalidName();
    case -10:
        return QStringLiteral("Make sure the folder you are copying the files to is on the same volume as the source folder.");
    default:
        return QString();
    }
}

QString kFileError_DestDoesNotExist()
{
    return fw::Localization::lookup(QStringLiteral("FileCommands.kFileError_DestDoesNotExist"),
                                    QStringLiteral("The destination item could not be found"));
}

QString kFileError_FileNotFound()
{
    return fw::Localization::lookup(QStringLiteral("FileCommands.kFileError_FileNotFound"),
                                    QStringLiteral("The file or folder could not be found"));
}

QString kFileError_AccessDenied()
{
    return fw::Localization::lookup(
        QStringLiteral("FileCommands.kFileError_AccessDenied"),
        QStringLiteral("You do not have permission to perform this action on the current file"));
}

QString kFileError_NotEnoughMemory()
{
    return fw::Localization::lookup(
        QStringLiteral("FileCommands.kFileError_NotEnoughMemory"),
        QStringLiteral("The action could not be performed because there is not enough memory"));
}

QString kFileError_FileInUse()
{
    return fw::Localization::lookup(QStringLiteral("FileCommands.kFileError_FileInUse"),
                                    QStringLiteral("The file is currently in use by another process"));
}

QString kFileError_InvalidName()
{
    return fw::Localization::lookup(
        QStringLiteral("FileCommands.kFileError_InvalidName"),
        QStringLiteral("The name provided is invalid. The name may be in use by another file in the same "
                       "directory or contain invalid characters. Please specify a different name."));
}

// ExtractExtension, Extension, FormatFileSize, Trunc, RevealInFinder and DisplayError follow.

} // namespace FileCommands
