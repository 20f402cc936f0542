/*
 * Supplies the update checker's user-facing texts. Each is looked up in the localization table
 * under "CheckVersionStrings." plus its key, with the English text as the fallback. Marks such as
 * ^0 and ^1 are left for callers to fill. In the longer messages, two carriage returns separate a
 * first line from the explanation. unzipExitMeaning turns an unzip exit code into a phrase giving
 * the reason.
 */
#include "update/CheckVersionStrings.h"

#include "framework/Localization.h"

namespace CheckVersionStrings {

namespace {
QString text(const char* name, const QString& english)
{
    // text("kOf", ...) looks up "CheckVersionStrings.kOf". The key comes from the literal, not
    // from the function's name, so changing a literal cuts it off from its translations.
    return fw::Localization::lookup(QStringLiteral("CheckVersionStrings.") + QLatin1String(name), english);
}
} // namespace

QString kNewVersionAvailable()
{
    // ^0 names what has a new version.
    return text("kNewVersionAvailable", QStringLiteral("A new version of ^0 is available"));
}

QString kReleaseNotes()
{
    return text("kReleaseNotes", QStringLiteral("Release Notes:"));
}

QString kSkipThisVersion()
{
    return text("kSkipThisVersion", QStringLiteral("Skip This Version"));
}

QString kRemindMeLater()
{
    return text("kRemindMeLater", QStringLiteral("Remind Me Later"));
}

QString kSoftwareUpdate()
{
    return text("kSoftwareUpdate", QStringLiteral("Software Update"));
}

QString kWhichVersion()
{
    // ^0 is the new version and ^1 the one the user has, going by "(you have ^1)".
    return text("kWhichVersion",
                QStringLiteral("^0 is now available (you have ^1). Would you like to download it now?"));
}

QString kInstallUpdate()
{
    return text("kInstallUpdate", QStringLiteral("Install Update"));
}

QString kYourUpTodate()
{
    return text("kYourUpTodate", QStringLiteral("Your copy is up to date!"));
}

QString kUsingLatestVersion()
{
    return text("kUsingLatestVersion", QStringLiteral("^0 is currently the newest version available."));
}

QString kErrorCheckingForUpdate()
{
    return text("kErrorCheckingForUpdate", QStringLiteral("An error occurred while trying to check for updates"));
}

QString kErrorCheckingForUpdateMsg()
{
    return text("kErrorCheckingForUpdateMsg", QStringLiteral("Check your internet connection and try again later"));
}

QString kCheckForUpdate()
{
    return text("kCheckForUpdate", QStringLiteral("Check For Update..."));
}

QString kUpdatingApp()
{
    return text("kUpdatingApp", QStringLiteral("Updating ^0"));
}

QString kDownloadingUpdate()
{
    return text("kDownloadingUpdate", QStringLiteral("Downloading Update..."));
}

// The key stays lower-case "kcancel", as written, since translations are stored under it.
QString kcancel()
{
    return text("kcancel", QStringLiteral("Cancel"));
}

QString kOf()
{
    return text("kOf", QStringLiteral("Of"));
}

QString kTimoutWhileDownloading()
{
    // The heading and the explanation are split by two carriage returns.
    return text("kTimoutWhileDownloading",
                QStringLiteral("The operation has timed out\r\rThe file could not be downloaded because the operation "
                               "timed out. The file may have been moved or temporarily unavailable. Please try "
                               "again later."));
}

QString kDownload()
{
    return text("kDownload", QStringLiteral("Download"));
}

QString kUpdateInfoUnreadable()
{
    return text("kUpdateInfoUnreadable",
                QStringLiteral("The update information could not be read. Please try again later."));
}

QString kDownloadFailed()
{
    return text("kDownloadFailed", QStringLiteral("The update could not be downloaded"));
}

QString kServerAnswered()
{
    // ^0 holds what the server answered.
    return text("kServerAnswered", QStringLiteral("The server answered: ^0"));
}

QString kTooManyRedirects()
{
    return text("kTooManyRedirects", QStringLiteral("The download was sent on to other addresses too many times."));
}

QString kRedirectRefused()
{
    // ^0 is the address that was refused.
    return text("kRedirectRefused", QStringLiteral("The download was sent on to an address that is not allowed: ^0"));
}

QString kCantWriteFolder()
{
    // ^0 is the folder that could not be written.
    return text("kCantWriteFolder",
                QStringLiteral("The update can't be saved in the folder \"^0\" because you may not write to it. "
                               "Please download the new version from the product's web page instead."));
}

QString kInstallFailed()
{
    // ^0 and ^1 follow the explanation, separated by a space.
    return text("kInstallFailed",
                QStringLiteral("The update could not be installed\r\rNothing was installed: the application's folder "
                               "is as it was. ^0 ^1"));
}

QString kInstallHalfDone()
{
    // ^0 is where the replaced files were kept; ^1 follows the sentence.
    return text("kInstallHalfDone",
                QStringLiteral("The update could not be installed\r\rPart of it is in place, and not every file it "
                               "replaced could be put back: they are kept in \"^0\". ^1"));
}

// This and the next two texts each say what became of the downloaded archive.
QString kArchiveInTrash()
{
    return text("kArchiveInTrash", QStringLiteral("The downloaded archive was moved to the Trash."));
}

QString kArchiveKeptAt()
{
    return text("kArchiveKeptAt", QStringLiteral("The downloaded archive was kept at \"^0\"."));
}

QString kArchiveDeleted()
{
    return text("kArchiveDeleted", QStringLiteral("The downloaded archive was deleted."));
}

QString kUnsafeArchive()
{
    // ^0 follows the explanation.
    return text("kUnsafeArchive",
                QStringLiteral("The update could not be installed\r\rThe downloaded archive holds links, or files "
                               "that would land outside the application's folder, so nothing was installed. ^0"));
}

QString kArchiveUnreadable()
{
    return text("kArchiveUnreadable",
                QStringLiteral("The update could not be installed\r\rThe downloaded archive could not be unpacked, "
                               "so nothing was installed. ^0"));
}

QString kUnpackStopped()
{
    return text("kUnpackStopped",
                QStringLiteral("The update could not be installed\r\rUnpacking the update stopped before anything was "
                               "installed: the application's folder is as it was. ^0 ^1"));
}

QString kUnzipSaid()
{
    return text("kUnzipSaid", QStringLiteral("unzip said: ^0"));
}

QString kUnzipEnded()
{
    return text("kUnzipEnded", QStringLiteral("unzip ended with code ^0."));
}

QString kUnzipEndedBecause()
{
    // ^0 is the exit code and ^1 a reason, such as unzipExitMeaning gives.
    return text("kUnzipEndedBecause", QStringLiteral("unzip ended with code ^0: ^1."));
}

QString unzipExitMeaning(int code)
{
    // Codes 4 to 7 share one memory text. Keys here are named per code, not after this function.
    switch (code) {
    case 2:
        return text("kUnzipExit2", QStringLiteral("the archive's format has an error"));
    case 3:
        return text("kUnzipExit3", QStringLiteral("the archive's format has a severe error"));
    case 4:
    case 5:
    case 6:
    case 7:
        return text("kUnzipExitMemory", QStringLiteral("there was not enough memory"));
    case 9:
        return text("kUnzipExit9", QStringLiteral("the archive was not found"));
    case 10:
        return text("kUnzipExit10", QStringLiteral("it was given options it does not know"));
    case 11:
        return text("kUnzipExit11", QStringLiteral("no matching files were found"));
    case 50:
        return text("kUnzipExit50", QStringLiteral("the disk is full"));
    case 51:
        return text("kUnzipExit51", QStringLiteral("the archive ended too early"));
    case 80:
        return text("kUnzipExit80", QStringLiteral("it was interrupted"));
    case 81:
        return text("kUnzipExit81",
                    QStringLiteral("the archive uses a compression method or encryption it does not support"));
    case 82:
        return text("kUnzipExit82", QStringLiteral("the archive's password is wrong"));
    default:
        // Codes not listed, 0 and 1 among them, give an empty string, so a caller can tell there
        // is no reason to show.
        return QString();
    }
}

} // namespace CheckVersionStrings
