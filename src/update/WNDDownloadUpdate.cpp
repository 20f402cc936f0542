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
#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace {

const QString kTwoLineEnds = QStringLiteral("\r\r");
const QString kUnzip = QStringLiteral("unzip");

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

// Moves what `from` holds into `to`: a folder that is already there is merged, anything else is
// replaced or added. A link already in `to` is replaced like a file, never written through. On
// the first item that can't be moved, false and what went wrong.
bool moveContents(const QString& from, const QString& to, QString& problem)
{
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                           | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        const QFileInfo existing(target);
        if (entry.isDir() && existing.isDir() && !existing.isSymLink()) {
            if (!moveContents(entry.filePath(), target, problem))
                return false;
            continue;
        }
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(entry.filePath()).toStdString(),
                                QFile::encodeName(target).toStdString(), error);
        if (error) {
            problem = QDir::toNativeSeparators(target) + QStringLiteral(": ") + QString::fromStdString(error.message());
            return false;
        }
    }
    return true;
}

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
    mRedirects.restart();
    mStage = Stage::Downloading;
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
    fail(CheckVersionStrings::kDownloadFailed() + kTwoLineEnds + mServer::ReturnSocketError(code));
}

void WNDDownloadUpdate::PushButton1_Action()
{
    if (mStage == Stage::Listing || mStage == Stage::Unpacking)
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
    if (mStage == Stage::Listing || mStage == Stage::Unpacking) {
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
    if (mStage == Stage::Downloading && !mDownloadedFile.isEmpty() && QFileInfo::exists(mDownloadedFile))
        QFile::remove(mDownloadedFile);
}

void WNDDownloadUpdate::fail(const QString& message)
{
    HTTPGetFile->Disconnect();
    removePartialFile();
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

void WNDDownloadUpdate::unpackArchive()
{
    // Unpacked beside the files it replaces, so that they can be checked first and then moved
    // into place on the same disk.
    m_unpackFolder = std::make_unique<QTemporaryDir>(
        QDir(UpdateFolders::applicationFolder()).filePath(QStringLiteral(".Update-XXXXXX")));
    if (!m_unpackFolder->isValid()) {
        const QString why = m_unpackFolder->errorString();
        m_unpackFolder.reset();
        fail(fw::Localization::fill(CheckVersionStrings::kInstallFailed(), QDir::toNativeSeparators(mDownloadedFile),
                                    why));
        return;
    }
    mStage = Stage::Unpacking;
    // Overwrite mode: an existing file is replaced without a question that nobody could answer.
    ShellExtract->start(
        kUnzip,
        {QStringLiteral("-o"), QStringLiteral("-q"), mDownloadedFile, QStringLiteral("-d"), m_unpackFolder->path()});
}

void WNDDownloadUpdate::ShellExtract_Completed(int exitCode, bool crashed)
{
    using namespace CheckVersionStrings;
    const Stage stage = mStage;
    const QString output = QString::fromLocal8Bit(ShellExtract->readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(ShellExtract->readAllStandardError()).trimmed();
    // Whatever happens next, nothing of the unpacked files stays behind but what was moved.
    const std::unique_ptr<QTemporaryDir> unpacked = std::move(m_unpackFolder);
    mStage = Stage::Done;
    PushButton1->setEnabled(true);
    if (crashed) {
        // unzip itself is missing or broke: the archive may be fine, so it stays for the user.
        const QString why = errors.isEmpty() ? ShellExtract->errorString() : errors;
        fail(fw::Localization::fill(kInstallFailed(), QDir::toNativeSeparators(mDownloadedFile), why));
        return;
    }
    if (unpacked && !holdsOnlyFilesAndFolders(unpacked->path())) {
        refuseArchive(kUnsafeArchive());
        return;
    }
    // unzip's 1 means finished with warnings only.
    if (exitCode != 0 && !(stage == Stage::Unpacking && exitCode == 1)) {
        refuseArchive(fw::Localization::fill(kArchiveUnreadable(), errors));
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
        unpackArchive();
        return;
    }
    QString problem;
    if (!unpacked || !moveContents(unpacked->path(), UpdateFolders::applicationFolder(), problem)) {
        // Part of the update may be in place: the archive stays, for the user to finish by hand.
        fail(fw::Localization::fill(kInstallFailed(), QDir::toNativeSeparators(mDownloadedFile), problem));
        return;
    }
    moveArchiveToTrash();
    close();
}

void WNDDownloadUpdate::refuseArchive(const QString& message)
{
    const QString archive = mDownloadedFile;
    fail(message);
    QFile::remove(archive);
}

void WNDDownloadUpdate::moveArchiveToTrash()
{
    if (!FileCommands::FileIsOK(mDownloadedFile) || QFile::moveToTrash(mDownloadedFile))
        return;
    // An item of the same name that the trash can't replace: a new name, and one more try.
    const QFileInfo info(mDownloadedFile);
    const QString seconds = QString::number(qint64(FrameworkDate::TotalSeconds(QDateTime::currentDateTime())));
    const QString renamed = info.dir().filePath(info.fileName().left(200) + seconds);
    if (QFile::rename(mDownloadedFile, renamed))
        QFile::moveToTrash(renamed);
}
