#include "update/WNDDownloadUpdate.h"

#include "app/FrameworkDate.h"
#include "common/FileCommands.h"
#include "framework/Localization.h"
#include "framework/MessageBox.h"
#include "research/net/HTTPRules.h"
#include "research/net/TimeOutSocket.h"
#include "research/net/mServer.h"
#include "ui/controls/cAppIcon.h"
#include "update/CheckVersionStrings.h"
#include "update/UpdateFolders.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace {

const QString kTwoLineEnds = QStringLiteral("\r\r");
const QString kUnzip = QStringLiteral("unzip");
// The two folders inside the update's temporary folder: what unzip unpacked, and what the
// unpacked files replaced in the application's folder until all of them are in place.
const QString kUnpacked = QStringLiteral("unpacked");
const QString kReplaced = QStringLiteral("replaced");

QPointer<WNDDownloadUpdate>& shared()
{
    static QPointer<WNDDownloadUpdate> window;
    return window;
}

bool isRedirect(int status)
{
    return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

QString serverAnswer(int status)
{
    QString answer = fw::Localization::fill(CheckVersionStrings::kServerAnswered(), QString::number(status));
    const QString text = mServer::ReturnSocketError(status);
    if (text != QString::number(status))
        answer += u' ' + text;
    return answer;
}

// Whether a folder holds nothing but plain files and folders, at any depth. A link unpacked from
// an archive could lead anywhere, inside the application's folder or out of it.
bool holdsOnlyFilesAndFolders(const QString& folder)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink() || !(info.isFile() || info.isDir()))
            return false;
    }
    return true;
}

namespace fs = std::filesystem;

fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// rename(2), which replaces a file or link at `to` but never a folder, and never follows a link.
bool renameItem(const QString& from, const QString& to, QString& problem)
{
    std::error_code error;
    fs::rename(nativePath(from), nativePath(to), error);
    if (error)
        problem = QDir::toNativeSeparators(to) + QStringLiteral(": ") + QString::fromStdString(error.message());
    return !error;
}

// What the unpacked files are moved over the application's folder with, as one change: each
// file or link a move replaces is first put aside, and when a move fails every move made is
// undone, newest first, and what was put aside goes back. So the folder ends wholly old or
// wholly new.
class FolderReplacement {
public:
    // Items put aside go into the folder `aside`, which must be on the same disk.
    explicit FolderReplacement(QString aside)
        : m_aside(std::move(aside))
    {
    }

    // Moves what `from` holds into `to`: a folder that is there already is merged, a file or a
    // link is replaced (a link never written through), anything new is added. A folder where `to`
    // has a file or a link, or a file where it has a folder, is a failure, as rename(2) has it.
    bool moveContents(const QString& from, const QString& to, QString& problem)
    {
        const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                               | QDir::System);
        for (const QFileInfo& entry : entries) {
            const QString target = QDir(to).filePath(entry.fileName());
            std::error_code error;
            const fs::file_type there = fs::symlink_status(nativePath(target), error).type();
            const bool isFolder = entry.isDir() && !entry.isSymLink();
            if (isFolder && there == fs::file_type::directory) {
                if (!moveContents(entry.filePath(), target, problem))
                    return false;
                continue;
            }
            Move move{entry.filePath(), target, QString(), false};
            if (!isFolder && there != fs::file_type::not_found && there != fs::file_type::directory) {
                move.aside = QDir(m_aside).filePath(QString::number(m_moves.size()));
                if (!renameItem(target, move.aside, problem))
                    return false;
            }
            m_moves.append(move);
            if (!renameItem(entry.filePath(), target, problem))
                return false;
            m_moves.last().placed = true;
        }
        return true;
    }

    // Takes back every move, newest first; false when something could not be put back.
    bool undo()
    {
        bool complete = true;
        QString ignored;
        for (auto it = m_moves.crbegin(); it != m_moves.crend(); ++it) {
            if (it->placed && !renameItem(it->target, it->source, ignored)) {
                complete = false;
                continue;
            }
            if (!it->aside.isEmpty() && !renameItem(it->aside, it->target, ignored))
                complete = false;
        }
        m_moves.clear();
        return complete;
    }

private:
    struct Move {
        QString source;
        QString target;
        // Where the item it replaced waits; empty when it replaced nothing.
        QString aside;
        bool placed;
    };

    QString m_aside;
    QList<Move> m_moves;
};

} // namespace

WNDDownloadUpdate* WNDDownloadUpdate::instance()
{
    if (!shared()) {
        shared() = new WNDDownloadUpdate;
        shared()->show();
    }
    return shared();
}

WNDDownloadUpdate* WNDDownloadUpdate::existing()
{
    return shared();
}

WNDDownloadUpdate::WNDDownloadUpdate()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint)
{
    using namespace CheckVersionStrings;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("WNDDownloadUpdate"));
    setFixedSize(379, 111);
    // Event_Open: the application's name in the title.
    setWindowTitle(fw::Localization::fill(kUpdatingApp(), UpdateFolders::applicationDisplayName()));

    cAppIcon1 = new cAppIcon(this);
    cAppIcon1->setObjectName(QStringLiteral("cAppIcon1"));
    cAppIcon1->setGeometry(20, 14, 64, 64);

    StaticText1 = new QLabel(kDownloadingUpdate(), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    QFont bold = StaticText1->font();
    bold.setBold(true);
    StaticText1->setFont(bold);
    StaticText1->setGeometry(113, 14, 246, 20);

    PBTransfer = new QProgressBar(this);
    PBTransfer->setObjectName(QStringLiteral("PBTransfer"));
    PBTransfer->setGeometry(113, 39, 246, 20);
    PBTransfer->setRange(0, 100);
    PBTransfer->setValue(0);
    PBTransfer->setTextVisible(false);

    txtTransfer = new QLabel(QStringLiteral("0b of 0b"), this);
    txtTransfer->setObjectName(QStringLiteral("txtTransfer"));
    txtTransfer->setGeometry(113, 71, 154, 20);

    PushButton1 = new QPushButton(kcancel(), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(279, 71, 80, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    HTTPGetFile = new TimeOutSocket(this);
    HTTPGetFile->onReceiveProgress = [this](qint64 received, qint64 total, const QByteArray&) {
        HTTPGetFile_ReceiveProgress(received, total);
    };
    HTTPGetFile->onDownloadComplete = [this](const QString& url, int status, const InternetHeaders& headers,
                                             const QString& file) {
        HTTPGetFile_DownloadComplete(url, status, headers, file);
    };
    HTTPGetFile->onTimedOut = [this] { HTTPGetFile_TimedOut(); };
    HTTPGetFile->onError = [this](int code) { HTTPGetFile_Error(code); };

    ShellExtract = new QProcess(this);
    ShellExtract->setStandardInputFile(QProcess::nullDevice());
    connect(ShellExtract, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        ShellExtract_Completed(exitCode, status == QProcess::CrashExit);
    });
    connect(ShellExtract, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ShellExtract_Completed(-1, true);
    });
}

WNDDownloadUpdate::~WNDDownloadUpdate() = default;

// --- Names and addresses ---------------------------------------------------------------------------

QString WNDDownloadUpdate::downloadFileName(const QString& url)
{
    QString extension = FileCommands::ExtractExtension(QUrl(url).path());
    for (const QChar c : std::as_const(extension)) {
        if (!isLetterOrDigit(c)) {
            extension.clear();
            break;
        }
    }
    return UpdateFolders::applicationDisplayName() + u' ' + CheckVersionStrings::kDownload() + u'.' + extension;
}

bool WNDDownloadUpdate::entriesStayInside(const QStringList& entries)
{
    for (const QString& entry : entries) {
        if (entry.startsWith(u'/') || entry.startsWith(u'\\') || (entry.size() > 1 && entry.at(1) == u':'))
            return false;
        const QStringList parts = QString(entry).replace(u'\\', u'/').split(u'/');
        if (parts.contains(QStringLiteral("..")))
            return false;
    }
    return true;
}

// --- Download -------------------------------------------------------------------------------------

void WNDDownloadUpdate::GetFile(const QString& url)
{
    if (url.isEmpty())
        return;
    const QString folder = UpdateFolders::applicationFolder();
    const QFileInfo info(folder);
    // Said now, not as a failure to write the first bytes.
    if (!info.isDir() || !info.isWritable()) {
        fail(fw::Localization::fill(CheckVersionStrings::kCantWriteFolder(), QDir::toNativeSeparators(folder)));
        return;
    }
    mDownloadedFile = QDir(folder).filePath(downloadFileName(url));
    mPlaceTaken = false;
    mRedirects.restart();
    mStage = Stage::Downloading;
    HTTPGetFile->SetIdleTimeOut(mIdleTimeoutMs);
    HTTPGetFile->SetReplyBound(kMaxArchiveSize);
    HTTPGetFile->Get(url, mDownloadedFile, mConnectTimeoutMs);
}

void WNDDownloadUpdate::HTTPGetFile_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes)
{
    const QString received = FileCommands::FormatFileSize(double(bytesReceived));
    if (totalBytes < 0) {
        // No length announced: a busy bar and the size so far.
        PBTransfer->setRange(0, 0);
        txtTransfer->setText(received);
        return;
    }
    // The bar counts in kilobytes so that sizes beyond its integer range still fit.
    PBTransfer->setRange(0, int(qMax<qint64>(totalBytes / 1024, 1)));
    PBTransfer->setValue(int(qMin(bytesReceived, totalBytes) / 1024));
    txtTransfer->setText(received + u' ' + CheckVersionStrings::kOf() + u' '
                         + FileCommands::FormatFileSize(double(totalBytes)));
}

void WNDDownloadUpdate::HTTPGetFile_DownloadComplete(const QString& url, int httpStatus,
                                                     const InternetHeaders& headers, const QString& file)
{
    using namespace CheckVersionStrings;
    // The socket puts a reply in the file's place only once it is whole on the disk.
    mPlaceTaken = true;
    if (isRedirect(httpStatus)) {
        const QString location = headers.Value(QStringLiteral("Location"));
        // Never from https down to http: the archive is run once unpacked.
        const QString next = HTTPRules::RedirectTarget(url, location, true);
        if (next.isEmpty()) {
            fail(kDownloadFailed() + kTwoLineEnds + fw::Localization::fill(kRedirectRefused(), location));
        } else if (!mRedirects.take()) {
            fail(kDownloadFailed() + kTwoLineEnds + kTooManyRedirects());
        } else {
            HTTPGetFile->Get(next, mDownloadedFile, mConnectTimeoutMs);
        }
        return;
    }
    if (!HTTPRules::IsSuccess(httpStatus)) {
        fail(kDownloadFailed() + kTwoLineEnds + serverAnswer(httpStatus));
        return;
    }
    if (!FileCommands::FileIsOK(file)) {
        fail(kDownloadFailed());
        return;
    }
    install(file);
}

void WNDDownloadUpdate::HTTPGetFile_TimedOut()
{
    fail(CheckVersionStrings::kTimoutWhileDownloading());
}

void WNDDownloadUpdate::HTTPGetFile_Error(int code)
{
    QString why = mServer::RequestErrorText(code);
    // In the disk's own words: a full disk is no dropped connection.
    if (code == mServer::kFileRefused)
        why += kTwoLineEnds + HTTPGetFile->FileError();
    fail(CheckVersionStrings::kDownloadFailed() + kTwoLineEnds + why);
}

void WNDDownloadUpdate::PushButton1_Action()
{
    if (unzipRuns())
        return;
    HTTPGetFile->Disconnect();
    removePartialFile();
    mStage = Stage::Done;
    close();
}

void WNDDownloadUpdate::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Period && event->modifiers() & Qt::ControlModifier)) {
        PushButton1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WNDDownloadUpdate::closeEvent(QCloseEvent* event)
{
    // Unpacking is not broken off half-way: the window stays until unzip has ended.
    if (unzipRuns()) {
        event->ignore();
        return;
    }
    HTTPGetFile->Disconnect();
    removePartialFile();
    mStage = Stage::Done;
    QWidget::closeEvent(event);
}

void WNDDownloadUpdate::removePartialFile()
{
    // Until a reply is whole, the place holds what it held before the download.
    if (mStage == Stage::Downloading && mPlaceTaken && QFileInfo::exists(mDownloadedFile))
        QFile::remove(mDownloadedFile);
}

void WNDDownloadUpdate::fail(const QString& message)
{
    HTTPGetFile->Disconnect();
    removePartialFile();
    // Nothing unpacked stays behind while the message waits; a folder holding files that could
    // not be put back is kept (it no longer removes itself).
    m_unpackFolder.reset();
    mStage = Stage::Done;
    fw::MessageBox::showPlain(message);
    close();
}

// --- Install --------------------------------------------------------------------------------------

void WNDDownloadUpdate::install(const QString& file)
{
    mStage = Stage::Done;
    const QString extension = FileCommands::Extension(file).toLower();
    if (extension == QLatin1String("zip")) {
        listArchive();
        return;
    }
    if (extension == QLatin1String("dmg")) {
        // A disk image can't be mounted here: the user is told and shown the file.
        fw::MessageBox::showPlain(
            QStringLiteral("Please quit this version of ") + QCoreApplication::applicationName()
            + QStringLiteral(" before installing the update.") + kTwoLineEnds
            + tr("Your update has been downloaded and its disk image is shown in your file manager. To install the "
                 "update you must first quit this application and then drag the new version from the disk image to "
                 "your Applications folder."));
    }
    FileCommands::RevealInFinder(file);
    close();
}

void WNDDownloadUpdate::listArchive()
{
    mStage = Stage::Listing;
    PushButton1->setEnabled(false);
    ShellExtract->start(kUnzip, {QStringLiteral("-Z1"), mDownloadedFile});
}

void WNDDownloadUpdate::testArchive()
{
    // Every entry read whole before anything is written: what goes wrong after this is no fault of
    // the archive's.
    mStage = Stage::Testing;
    ShellExtract->start(kUnzip, {QStringLiteral("-t"), QStringLiteral("-qq"), mDownloadedFile});
}

void WNDDownloadUpdate::unpackArchive()
{
    // Unpacked beside the files it replaces, so that they can be checked first and then moved
    // into place on the same disk; the files they replace wait in the same folder until all are.
    m_unpackFolder = std::make_unique<QTemporaryDir>(
        QDir(UpdateFolders::applicationFolder()).filePath(QStringLiteral(".Update-XXXXXX")));
    const bool made = m_unpackFolder->isValid() && QDir(m_unpackFolder->path()).mkdir(kUnpacked)
        && QDir(m_unpackFolder->path()).mkdir(kReplaced);
    if (!made) {
        const QString why = m_unpackFolder->isValid() ? QStringLiteral("The folder for the update could not be made.")
                                                      : m_unpackFolder->errorString();
        failUninstalled(why);
        return;
    }
    mStage = Stage::Unpacking;
    // Overwrite mode: an existing file is replaced without a question that nobody could answer.
    ShellExtract->start(kUnzip,
                        {QStringLiteral("-o"), QStringLiteral("-q"), mDownloadedFile, QStringLiteral("-d"),
                         QDir(m_unpackFolder->path()).filePath(kUnpacked)});
}

void WNDDownloadUpdate::ShellExtract_Completed(int exitCode, bool crashed)
{
    using namespace CheckVersionStrings;
    const Stage stage = mStage;
    const QString output = QString::fromLocal8Bit(ShellExtract->readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(ShellExtract->readAllStandardError()).trimmed();
    mStage = Stage::Done;
    PushButton1->setEnabled(true);
    if (crashed) {
        // unzip itself is missing or broke.
        failUninstalled(errors.isEmpty() ? ShellExtract->errorString() : errors);
        return;
    }
    const QString unpacked = m_unpackFolder ? QDir(m_unpackFolder->path()).filePath(kUnpacked) : QString();
    if (m_unpackFolder && !holdsOnlyFilesAndFolders(unpacked)) {
        refuseArchive(kUnsafeArchive());
        return;
    }
    // unzip's 1 means finished with warnings only; in a listing they are about the archive.
    if (exitCode != 0 && !(stage != Stage::Listing && exitCode == 1)) {
        // Once the archive has been read whole, what stops unzip is the disk's or the folder's, even
        // where its exit code is the one it also gives for a damaged archive (a folder it can't make).
        if (stage != Stage::Unpacking && unzipFoundItUnreadable(exitCode))
            refuseArchive(kArchiveUnreadable());
        else
            failUninstalled(unzipReason(stage, exitCode, output, errors), kUnpackStopped());
        return;
    }
    if (stage == Stage::Listing) {
        QStringList entries = output.split(u'\n', Qt::SkipEmptyParts);
        for (QString& entry : entries)
            entry = entry.trimmed();
        if (!entriesStayInside(entries)) {
            refuseArchive(kUnsafeArchive());
            return;
        }
        testArchive();
        return;
    }
    if (stage == Stage::Testing) {
        unpackArchive();
        return;
    }
    if (!m_unpackFolder) {
        failUninstalled(QString());
        return;
    }
    FolderReplacement replacement(QDir(m_unpackFolder->path()).filePath(kReplaced));
    QString problem;
    if (!replacement.moveContents(unpacked, UpdateFolders::applicationFolder(), problem)) {
        if (replacement.undo()) {
            failUninstalled(problem);
        } else {
            // What was replaced and could not go back is kept for the user.
            m_unpackFolder->setAutoRemove(false);
            fail(fw::Localization::fill(kInstallHalfDone(), QDir::toNativeSeparators(m_unpackFolder->path()),
                                        trashArchiveAndSayWhere(false))
                 + u' ' + problem);
        }
        return;
    }
    m_unpackFolder.reset();
    QString where;
    moveArchiveToTrash(where);
    close();
}

bool WNDDownloadUpdate::unzipFoundItUnreadable(int exitCode) const
{
    switch (exitCode) {
    case 1:  // a listing's warnings
    case 2:  // an error in the archive's format
    case 3:  // a severe one
    case 51: // the archive ends too early
    case 81: // a compression method or encryption it does not support
    case 82: // a password it does not have
        return true;
    case 9:
        // Not found, or no zip archive found in it: the file is there, so the second.
        return QFile(mDownloadedFile).open(QIODevice::ReadOnly);
    default:
        return false;
    }
}

QString WNDDownloadUpdate::unzipReason(Stage stage, int exitCode, const QString& output, const QString& errors) const
{
    using namespace CheckVersionStrings;
    // A listing's output is the names it lists.
    const QString said = errors.isEmpty() && stage != Stage::Listing ? output.trimmed() : errors;
    // Its first message: the lines after it that begin with a blank go on with it.
    QString message;
    for (const QString& line : said.split(QRegularExpression(QStringLiteral("[\\r\\n]")), Qt::SkipEmptyParts)) {
        if (!message.isEmpty() && !line.front().isSpace())
            break;
        message += u' ' + line;
    }
    // The folder it unpacked into is gone by the time the user reads this: the names are the
    // archive's own. And the question it asks when a write fails has nobody to answer it.
    if (m_unpackFolder)
        message.remove(QDir(m_unpackFolder->path()).filePath(kUnpacked) + u'/');
    static const QRegularExpression question(QStringLiteral("Continue\\? \\(y/n/\\^C\\)"));
    message = message.remove(question).simplified();
    if (!message.isEmpty())
        return fw::Localization::fill(kUnzipSaid(), message);
    const QString meaning = unzipExitMeaning(exitCode);
    const QString code = QString::number(exitCode);
    return meaning.isEmpty() ? fw::Localization::fill(kUnzipEnded(), code)
                             : fw::Localization::fill(kUnzipEndedBecause(), code, meaning);
}

void WNDDownloadUpdate::refuseArchive(const QString& message)
{
    // All of it goes before the message is shown: the program may be ended while it is. A refused
    // archive that the trash does not take is deleted.
    m_unpackFolder.reset();
    fail(withoutGaps(fw::Localization::fill(message, trashArchiveAndSayWhere(true))));
}

void WNDDownloadUpdate::failUninstalled(const QString& why, const QString& message)
{
    // What was unpacked goes first: on a disk it filled, the trash could not take the archive.
    m_unpackFolder.reset();
    fail(withoutGaps(fw::Localization::fill(message, trashArchiveAndSayWhere(false), why)));
}

QString WNDDownloadUpdate::withoutGaps(QString text)
{
    // A part that is empty leaves no double blank behind, nor a blank at a line's end.
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    static const QRegularExpression beforeLineEnd(QStringLiteral(" +(?=\\r|$)"));
    return text.replace(blanks, QStringLiteral(" ")).remove(beforeLineEnd).trimmed();
}

bool WNDDownloadUpdate::moveArchiveToTrash(QString& where)
{
    if (FileCommands::MoveToTrash(mDownloadedFile, where))
        return true;
    // A move that failed left the archive where it was (an item of its name in the trash that
    // the move can't replace, say): under a new name it is moved once more.
    if (where != mDownloadedFile || !FileCommands::FileIsOK(mDownloadedFile))
        return false;
    const QFileInfo info(mDownloadedFile);
    const QString seconds = QString::number(qint64(FrameworkDate::TotalSeconds(QDateTime::currentDateTime())));
    const QString renamed = info.dir().filePath(info.fileName().left(200) + seconds);
    if (QFileInfo::exists(renamed) || !QFile::rename(mDownloadedFile, renamed))
        return false;
    return FileCommands::MoveToTrash(renamed, where);
}

QString WNDDownloadUpdate::trashArchiveAndSayWhere(bool deleteIfKept)
{
    using namespace CheckVersionStrings;
    if (!FileCommands::FileIsOK(mDownloadedFile))
        return QString();
    QString where;
    if (moveArchiveToTrash(where))
        return kArchiveInTrash();
    if (deleteIfKept && QFile::remove(where))
        return kArchiveDeleted();
    return fw::Localization::fill(kArchiveKeptAt(), QDir::toNativeSeparators(where));
}
