#pragma once
// Small file helpers: usable-file test, extension, file-size text, reveal in the file manager and
// the user texts of file-system error codes. A file reference is a path; empty means none.

#include <QString>

namespace FileCommands {

// True when a path is given and the item exists on disk.
bool FileIsOK(const QString& path);

// The extension without its dot (at most 9 characters), or "".
QString ExtractExtension(const QString& fileName);
// The same for an existing file's name; "" when the file fails FileIsOK.
QString Extension(const QString& path);

QString FormatFileSize(double bytes);
QString Trunc(double number, int places);

// Moves the item into the user's trash: the one its disk keeps at its top, or the home one. True
// only when it is in a trash folder now; where is then its place there, else where it is (the
// old path when it did not move).
bool MoveToTrash(const QString& path, QString& where);

// Asks the desktop's file manager to show the file; does nothing for a missing file.
void RevealInFinder(const QString& path);

// Linux has no Mac type and creator codes: the file carries them as extended attributes
// ("user.mac.type", "user.mac.creator") where the file system keeps them. An empty code is not
// written; nothing depends on them being there, so failures are ignored.
void SetMacFileType(const QString& path, const QString& type, const QString& creator = QString());

QString GetFileSystemError(int code);
// The code above for a failed system call's errno, or 0 when none fits. A missing path means a
// missing file when one is read but a missing destination when a folder is made in it, so the
// caller gives the code for ENOENT and ENOTDIR.
int fileSystemErrorFor(int error, int missingPathCode);
void DisplayError(int code, const QString& context);

QString kFileError_DestDoesNotExist();
QString kFileError_FileNotFound();
QString kFileError_AccessDenied();
QString kFileError_NotEnoughMemory();
QString kFileError_FileInUse();
QString kFileError_InvalidName();

} // namespace FileCommands
