#pragma once
// The update download: fetches the update archive into the application's folder with a progress
// bar, then acts on it by its kind. A zip archive is unpacked by unzip into a fresh folder inside
// the application's folder (its entry names and its data checked first); when it held nothing but files and
// folders, they are moved over the application's own as one change (wholly, or not at all). Once
// the archive has been acted on it goes to the trash, whether it was installed, refused, unreadable
// or the install was undone, before the user is told; when the trash does not take it, the message
// says where it is (a refused archive is deleted). A disk image, which can't be mounted here, and
// any other file are shown in the file manager. Every way the download can fail says why, removes
// what was written, and closes the window. One shared instance; Cancel is the only button.

#include "research/net/HTTPRules.h"
#include "update/CheckVersionStrings.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class cAppIcon;
class InternetHeaders;
class QLabel;
class QProcess;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class TimeOutSocket;

class WNDDownloadUpdate : public QWidget {
    Q_OBJECT
public:
    // The shared window; made and shown when there is none.
    static WNDDownloadUpdate* instance();
    static WNDDownloadUpdate* existing();
    ~WNDDownloadUpdate() override;

    // Starts downloading url into the application's folder; an empty url does nothing.
    void GetFile(const QString& url);

    // The file the update is downloaded to; "" before GetFile.
    QString DownloadedFile() const { return mDownloadedFile; }

    // The connection time-out of each request, 5000 ms unless changed (tests shorten it).
    void setConnectTimeout(int ms) { mConnectTimeoutMs = ms; }
    // The time an open connection may go without a byte before the download fails, 5000 ms as
    // the research window's requests have, unless changed (tests shorten it).
    void setIdleTimeout(int ms) { mIdleTimeoutMs = ms; }

    // The most an update archive may have: far beyond any archive of the program, short of a
    // download that never ends filling the disk.
    static constexpr qint64 kMaxArchiveSize = qint64(1) << 30;

    // The name the download of url is saved under: the display name, a blank, kDownload, a period
    // and the extension of the URL's path (letters and digits, at most 9; else none).
    static QString downloadFileName(const QString& url);
    // Whether every entry of an archive listing stays inside the folder it is unpacked into.
    static bool entriesStayInside(const QStringList& entries);

    // Redirects followed in one download at most.
    static constexpr int kMaxRedirects = HTTPRules::kMaxHops;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Stage { Idle, Downloading, Listing, Testing, Unpacking, Done };

    WNDDownloadUpdate();

    void HTTPGetFile_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes);
    void HTTPGetFile_DownloadComplete(const QString& url, int httpStatus, const InternetHeaders& headers,
                                      const QString& file);
    void HTTPGetFile_TimedOut();
    void HTTPGetFile_Error(int code);
    void PushButton1_Action();
    void ShellExtract_Completed(int exitCode, bool crashed);

    void install(const QString& file);
    void listArchive();
    void testArchive();
    void unpackArchive();
    // Whether unzip, which only read the archive so far, said that it is of no use.
    bool unzipFoundItUnreadable(int exitCode) const;
    // Why unzip stopped, in its own words, or its exit code's meaning when it said nothing.
    QString unzipReason(Stage stage, int exitCode, const QString& output, const QString& errors) const;
    // Whether unzip runs now: the window stays until it has ended.
    bool unzipRuns() const
    {
        return mStage == Stage::Listing || mStage == Stage::Testing || mStage == Stage::Unpacking;
    }
    // After an install that did not go through: the archive goes to the trash, and the sentence
    // for the message says so, or where it is when the trash refused it (deleted first, when
    // asked).
    QString trashArchiveAndSayWhere(bool deleteIfKept);
    // Nothing of the update was installed: why, and where the archive went (the message's ^0 and
    // ^1).
    void failUninstalled(const QString& why, const QString& message = CheckVersionStrings::kInstallFailed());
    // Shows why the download stopped, removes what was written and closes the window.
    void fail(const QString& message);
    // The same for an archive that is refused or can't be unpacked: it is of no use, so it goes to
    // the trash with the unpacked files before the message; its "^0" says where the archive went.
    void refuseArchive(const QString& message);
    // Moves the archive into the trash, renamed and moved once more when the move fails. True when
    // it is in a trash folder; where is then its place there, else where it is.
    bool moveArchiveToTrash(QString& where);
    // A filled-in message whose empty parts leave no gaps.
    static QString withoutGaps(QString text);
    // Removes what the download put in its file's place: a reply that is not the archive.
    void removePartialFile();

    QString mDownloadedFile;
    // Whether the download's file has taken its place (a reply came whole).
    bool mPlaceTaken = false;
    int mConnectTimeoutMs = 5000;
    int mIdleTimeoutMs = 5000;
    HTTPRules::HopCounter mRedirects;
    Stage mStage = Stage::Idle;
    // The fresh folder inside the application's folder that unzip unpacks into.
    std::unique_ptr<QTemporaryDir> m_unpackFolder;

    cAppIcon* cAppIcon1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QProgressBar* PBTransfer = nullptr;
    QLabel* txtTransfer = nullptr;
    QPushButton* PushButton1 = nullptr;
    TimeOutSocket* HTTPGetFile = nullptr;
    QProcess* ShellExtract = nullptr;
};
