/*
 * Turns paths and numbers into the checks and texts the file commands show: extensions, size text,
 * trash moves, reveal and file-system error messages. An errno goes through fileSystemErrorFor to
 * a code, and GetFileSystemError turns that code into a localized text, which DisplayError shows
 * in a plain message box. The size text rests on Trunc, which cuts the shortest decimal text
 * rather than rounding it. No state is kept between calls.
 */
#include "common/FileCommands.h"

#include "framework/DesktopServices.h"
#include "framework/Localization.h"
#include "framework/MessageBox.h"
#include "framework/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>

namespace FileCommands {

namespace {
// The default decimal text of a number: the shortest digits that read back as the same double,
// without an exponent, so whole numbers have no point and fractions no trailing zeros.
QString decimalText(double number)
{
    // FloatingPointShortest with 'f' gives just the digits needed to read back: 0.1 gives "0.1",
    // not "0.100000", and 3.0 gives "3".
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

// Length in characters: a pair of surrogates is one character.
qsizetype characterCount(QStringView text)
{
    // Starts from the UTF-16 unit count and takes one off for each low surrogate that follows a
    // high one; starting at 1 keeps text[i - 1] in range, and a lone surrogate still counts as
    // one.
    qsizetype count = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --count;
    }
    return count;
}

// Whether a folder is the "files" folder of a trash: the home one, or one that a disk keeps at its
// top for this user (".Trash/<uid>" or ".Trash-<uid>").
bool isTrashFilesFolder(const QString& folder)
{
    // Only a folder named "files" can qualify, so anything else fails before the trash paths are
    // looked up.
    if (QFileInfo(folder).fileName() != QLatin1String("files"))
        return false;
    const QString home = fw::SpecialFolders::path(fw::SpecialFolders::Folder::Trash);
    // Comparing canonical paths lets a link to the home trash, or another spelling of it, still
    // match.
    if (QFileInfo(folder).canonicalFilePath() == QFileInfo(home).canonicalFilePath())
        return true;
    // With uid 1000, /mnt/disk/.Trash-1000/files matches on its parent's name, and
    // /mnt/disk/.Trash/1000/files matches because its parent is the uid and that folder's parent
    // is .Trash.
    const QString uid = QString::number(::getuid());
    const QFileInfo trash(QFileInfo(folder).path());
    return trash.fileName() == QLatin1String(".Trash-") + uid
        || (trash.fileName() == uid && QFileInfo(trash.path()).fileName() == QLatin1String(".Trash"));
}
} // namespace

bool FileIsOK(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString GetFileSystemError(int code)
{
    switch (code) {
    // The negative codes share texts with the codes from fileSystemErrorFor; any code not listed
    // gives an empty text, which DisplayError takes as nothing to show.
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

int fileSystemErrorFor(int error, int missingPathCode)
{
    // EROFS on a read-only disk gives 102, the access-denied text; EEXIST, ENAMETOOLONG and EINVAL
    // all give the invalid-name text, and an unlisted errno gives 0.
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return missingPathCode;
    case EACCES:
    case EPERM:
    case EROFS:
        return 102;
    case ENOMEM:
        return 103;
    case EBUSY:
    case ETXTBSY:
        return 104;
    case EEXIST:
    case ENAMETOOLONG:
    case EINVAL:
        return 105;
    default:
        return 0;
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

QString ExtractExtension(const QString& fileName)
{
    // The last dot decides, so "archive.tar.gz" gives "gz"; a name ending in a dot gives an empty
    // extension, and ".profile" gives "profile".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString extension = fileName.mid(dot + 1);
    // Counted in characters rather than UTF-16 units, so a surrogate pair takes one of the 9
    // places; a longer tail gives "" instead of being cut.
    return characterCount(extension) > 9 ? QString() : extension;
}

QString Extension(const QString& path)
{
    if (!FileIsOK(path))
        return QString();
    // cleanPath drops a trailing separator, so a folder's own name is taken.
    return ExtractExtension(QFileInfo(QDir::cleanPath(path)).fileName());
}

QString FormatFileSize(double bytes)
{
    constexpr double kilo = 1024.0;
    constexpr double mega = kilo * 1024.0;
    constexpr double giga = mega * 1024.0;
    // Units step by 1024: 1536 bytes is 1.5 K, cut to "1 K", and 5,000,000 bytes is 4.768… MB, cut
    // to "4.76 MB".
    if (bytes < kilo)
        return decimalText(bytes) + QStringLiteral(" b");
    if (bytes < mega)
        return Trunc(bytes / kilo, 0) + QStringLiteral(" K");
    if (bytes < giga)
        return Trunc(bytes / mega, 2) + QStringLiteral(" MB");
    return Trunc(bytes / giga, 2) + QStringLiteral(" GB");
}

QString Trunc(double number, int places)
{
    // Cutting the text, never rounding: 1.999 with two places is 1.99.
    const QString text = decimalText(number);
    // A text with no point is a whole number and needs no cut; left never pads, so Trunc(2.5, 3)
    // gives "2.5".
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return text;
    // Zero or fewer places drop the point as well: 7.9 gives "7".
    if (places <= 0)
        return text.left(dot);
    return text.left(dot + 1 + places);
}

bool MoveToTrash(const QString& path, QString& where)
{
    where = path;
    // where is set first, so every early false leaves it at the old path.
    QString moved;
    // A missing item or a failed move returns before moved is read.
    if (!FileIsOK(path) || !QFile::moveToTrash(path, &moved))
        return false;
    // Qt 6.4 reports success also when it found no usable trash and moved the item into a "files"
    // folder of the current one: only a trash folder counts.
    where = QFileInfo(moved).absoluteFilePath();
    // Success needs all three: an absolute reported path, the item present there, and its parent
    // being a trash "files" folder; otherwise the answer is false while where still gives the
    // reported place.
    return QFileInfo(moved).isAbsolute() && QFileInfo::exists(where) && isTrashFilesFolder(QFileInfo(where).path());
}

void RevealInFinder(const QString& path)
{
    if (!FileIsOK(path))
        return;
    fw::DesktopServices::revealFile(path);
}

void DisplayError(int code, const QString& context)
{
    QString text = GetFileSystemError(code);
    if (text.isEmpty())
        return;
    // With a context, the box shows the context, then two carriage returns, then the error text;
    // without one, only the error text.
    if (!context.isEmpty())
        text = context + QStringLiteral("\r\r") + text;
    fw::MessageBox::showPlain(text);
}

void SetMacFileType(const QString& path, const QString& type, const QString& creator)
{
    // The path is encoded in the file system's name encoding, as setxattr expects.
    const QByteArray file = QFile::encodeName(path);
    const auto set = [&file](const char* name, const QString& code) {
        if (code.isEmpty())
            return;
        // The value is passed with its length and no terminating zero; flags 0 lets setxattr
        // create the attribute or replace an earlier one.
        const QByteArray value = code.toLatin1();
        ::setxattr(file.constData(), name, value.constData(), size_t(value.size()), 0);
    };
    set("user.mac.type", type);
    set("user.mac.creator", creator);
}

} // namespace FileCommands
