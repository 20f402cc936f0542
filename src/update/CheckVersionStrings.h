#pragma once
// The user-visible texts of update checking: the check's messages and menu item, the new-version
// window and the update download window. Each is looked up under "CheckVersionStrings." and its
// name with the English text as the default; "^0" and "^1" are filled in by the caller.

#include <QString>

namespace CheckVersionStrings {

QString kNewVersionAvailable();
QString kReleaseNotes();
QString kSkipThisVersion();
QString kRemindMeLater();
QString kSoftwareUpdate();
QString kWhichVersion();
QString kInstallUpdate();
QString kYourUpTodate();
QString kUsingLatestVersion();
QString kErrorCheckingForUpdate();
QString kErrorCheckingForUpdateMsg();
QString kCheckForUpdate();
QString kUpdatingApp();
QString kDownloadingUpdate();
QString kcancel();
QString kOf();
QString kTimoutWhileDownloading();
QString kDownload();

// The check's explanation when the server answered with something that is not a version file.
QString kUpdateInfoUnreadable();

// Messages of the update download that tell why it stopped.
QString kDownloadFailed();
QString kServerAnswered();
QString kTooManyRedirects();
QString kRedirectRefused();
QString kCantWriteFolder();
// Nothing of the update was installed: ^0 says where the archive is, ^1 why.
QString kInstallFailed();
// The update is partly in place and the files it replaced could not all be put back (kept in ^0);
// ^1 says where the archive is.
QString kInstallHalfDone();
// Where the archive went: the trash, or (when it could not go there) its place ^0, or, for an
// archive that is refused, nowhere.
QString kArchiveInTrash();
QString kArchiveKeptAt();
QString kArchiveDeleted();
// A refused archive: ^0 says where it went.
QString kUnsafeArchive();
// ^0 says where the archive went.
QString kArchiveUnreadable();
// unzip stopped for a reason that is not the archive's (a full disk, say), before anything was
// installed: ^0 says where the archive went, ^1 is unzip's reason (kUnzipSaid or kUnzipEnded).
QString kUnpackStopped();
// What unzip said, ^0.
QString kUnzipSaid();
// unzip said nothing: its exit code ^0, and with kUnzipEndedBecause the code's meaning ^1.
QString kUnzipEnded();
QString kUnzipEndedBecause();
// The meaning of one of unzip's documented exit codes; empty for any other code.
QString unzipExitMeaning(int code);

} // namespace CheckVersionStrings
