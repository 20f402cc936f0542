// Opening a database file: the project file's checks at open, its read-only mode and the messages
// that name it, and the database folder in the application-support folder.

#include "common/AppInfo.h"
#include "common/FileCommands.h"
#include "common/LocalizedStrings.h"
#include "db/ProjectFileCheck.h"
#include "db/cDB.h"
#include "framework/DesktopServices.h"
#include "framework/Localization.h"
#include "framework/SpecialFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLineEnds = QStringLiteral("\r\r");
// SQLite's primary result codes that opening the project file tells apart.
constexpr int kBusy = 5;
constexpr int kReadOnly = 8;
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool writable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

QString cDB::kDamagedFile()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kDamagedFile"),
        QStringLiteral("The project file \"%1\" is damaged. It is opened read-only: no change can be saved to it."));
}

QString cDB::kUnreadableFile()
{
    return fw::Localization::lookup(QStringLiteral("cDB.kUnreadableFile"),
                                    QStringLiteral("The project file \"%1\" is damaged and could not be opened."));
}

QString cDB::kFolderNotWritable()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kFolderNotWritable"),
        QStringLiteral("The project file \"%1\" is opened read-only: its folder \"%2\" can't be written to, and "
                       "changes can only be saved safely beside the file. No change can be saved to it."));
}

QString cDB::kFileNotWritable()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kFileNotWritable"),
        QStringLiteral("The project file \"%1\" is opened read-only: you may not write to it. No change can be "
                       "saved to it."));
}

QString cDB::kSQLiteReadOnly()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kSQLiteReadOnly"),
        QStringLiteral("The project file \"%1\" is opened read-only: the database engine can only read it (its "
                       "format may be newer than this program can write). No change can be saved to it."));
}

QString cDB::kFileInUse()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kFileInUse"),
        QStringLiteral("The project file \"%1\" is being used by another program. Try again when that program "
                       "is done with it. The application will now quit."));
}

QString cDB::kNotKeptFileInUse()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kNotKeptFileInUse"),
        QStringLiteral("The work was not kept: the project file \"%1\" stayed in use by another program. Try again "
                       "when that program is done with it."));
}

QString cDB::kNotKeptOtherFileInUse()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kNotKeptOtherFileInUse"),
        QStringLiteral("The work was not kept: the file \"%1\" stayed in use by another program. Try again when "
                       "that program is done with it."));
}

QString cDB::kNotOpenedOtherFileInUse()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kNotOpenedOtherFileInUse"),
        QStringLiteral("The file \"%1\" could not be opened: it stayed in use by another program. Try again when "
                       "that program is done with it."));
}

QString cDB::kNotReadFileInUse()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kNotReadFileInUse"),
        QStringLiteral("The project file \"%1\" is in use by another program, so it could not be read whole. Try "
                       "again when that program is done with it."));
}

QString cDB::kNothingChangedFileInUse()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kNothingChangedFileInUse"),
        QStringLiteral("Nothing was changed: the project file \"%1\" is in use by another program. Try again when "
                       "that program is done with it."));
}

QString cDB::kNothingChangedOtherFileInUse()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kNothingChangedOtherFileInUse"),
        QStringLiteral("Nothing was changed: the file \"%1\" is in use by another program. Try again when that "
                       "program is done with it."));
}

QString cDB::kNotKeptOtherWork()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kNotKeptOtherWork"),
        QStringLiteral("The change was not kept: the project file is busy with other work of this program. Try "
                       "again when that work is done."));
}

QString cDB::kFileUnchecked()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kFileUnchecked"),
        QStringLiteral("The project file \"%1\" could not be checked for damage.\r\rIt stays open and your changes "
                       "are saved to it as usual, but whether it is damaged is not known. The check could not run: "
                       "%2"));
}

QString cDB::kApplicationQuits()
{
    return fw::Localization::lookup(QStringLiteral("cDB.kApplicationQuits"),
                                    QStringLiteral("The application will now quit."));
}

QString cDB::kChangeRefused()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kChangeRefused"),
        QStringLiteral("This change can't be saved: the project file \"%1\" is open read-only."));
}

QString cDB::kProjectFileNamed()
{
    return fw::Localization::lookup(QStringLiteral("cDB.kProjectFileNamed"), QStringLiteral("Project file: %1"));
}

// ---------------------------------------------------------------------------------------------
// Opening

void cDB::NewDB(const QString& name, const QString& folder)
{
    LinksDb = std::make_unique<SQLiteDatabase>();
    LinksDb->setOnBackOnThread([this] { backOnThread(); });
    const Opening opening(*this);
    m_projectFile = true;
    LinksDb->setProjectFile(true);
    const QString file = QDir(folder).filePath(name);
    LinksDb->setDatabaseFile(file);
    LinksDb->setDatabaseName(name);
    DataBaseFile = file;

    // An empty file (a first start cut short) holds no database yet: it is made anew below.
    const QFileInfo info(file);
    if (FileCommands::FileIsOK(file) && info.size() > 0) {
        // SQLite keeps its journal beside the file: without the folder no change can be saved
        // safely, so such a file is opened read-only from the start, as one the user may not write.
        QString readOnlyReason;
        if (info.isFile() && !writable(folder))
            readOnlyReason = kFolderNotWritable().arg(native(file), native(folder));
        else if (info.isFile() && !writable(file))
            readOnlyReason = kFileNotWritable().arg(native(file));
        if (!readOnlyReason.isEmpty())
            openReadOnly();
        DBConnect();
        if (LastErrorCode != 0)
            return;
        // SQLite may take a file for reading only by itself (its header asks for a newer writer):
        // such a file is read-only like the others, named once, and each write refused by us.
        if (readOnlyReason.isEmpty() && LinksDb->sqliteReadOnly()) {
            readOnlyReason = kSQLiteReadOnly().arg(native(file));
            openReadOnly();
            DBConnect();
            if (LastErrorCode != 0)
                return;
        }
        if (const QString damage = LinksDb->headerDamage(); !damage.isEmpty()) {
            openDamaged(damage);
            return;
        }
        if (!readOnlyReason.isEmpty())
            say(readOnlyReason);
        // What the check of the pages can't see: a table without a column the program uses.
        if (const QString damage = schemaDamage(); !damage.isEmpty()) {
            openDamaged(damage);
            return;
        }
        if (CheckAtOpen)
            LinksDb->startCheck(
                [this](const QString& problem) { reportDamage(problem); },
                [this](const QString& reason) { say(kFileUnchecked().arg(native(DataBaseFile), reason)); });
        if (ReadOnly) {
            // Nothing is written to a read-only file, the version included.
            if (HasTable(QStringLiteral("options")))
                ReadOptionsFromDB();
            return;
        }
        if (HasTable(QStringLiteral("options")))
            ReadOptionsFromDB();
        // Start-up's own writes wait for a large file's verdict: none is the user's, and nothing
        // waits for them. A small file's verdict comes before any write anyway.
        LinksDb->afterVerdict([this] { WhenFree([this] { stampVersion(); }); });
        // Damage that the write found (a small file's write waits for the check) leaves the file
        // open to read: the refused write is no failure of the open.
        if (PreventDBWriting)
            LastErrorCode = 0;
        return;
    }

    if (!LinksDb->createDatabaseFile()) {
        say(QStringLiteral("Could not Create Database File"));
        LastErrorCode = -1;
        return;
    }
    // The tables are made as one unit: a start cut short (a full disk) leaves no table behind,
    // and the next start makes the file anew.
    Operation schema(*this);
    LastErrorCode = 0;
    CreateTables();
    // Every statement and the commit show their own error and leave its code.
    if (!schema.finish(LastErrorCode == 0 && createOptionsTable())) {
        RollBackDB();
        return;
    }
    // The file is our own and new: its options may be written at release.
    m_optionsLoaded = true;
    AddOption(QStringLiteral("version"), AppInfo::longVersion());
    DBConnect();
}

void cDB::stampVersion()
{
    if (PreventDBWriting)
        return;
    // A first start cut short by an older version may have left the file without it.
    if (!HasTable(QStringLiteral("options"))) {
        if (!createOptionsTable())
            return;
        ReadOptionsFromDB();
    }
    if (GetOption(QStringLiteral("version")) != AppInfo::longVersion()) {
        LastErrorCode = 0;
        VersionUpdated();
        // An upgrade the file refused has been told: the old version stays, so the next start
        // upgrades again, and no write of the options says the same refusal once more.
        if (LastErrorCode != 0)
            return;
        AddOption(QStringLiteral("version"), AppInfo::longVersion());
        WriteOptionsToDB();
    }
}

QString cDB::schemaDamage()
{
    return QString();
}

bool cDB::createOptionsTable()
{
    SQLExecute(QStringLiteral("CREATE TABLE options (_rowid INTEGER PRIMARY KEY, key varchar, keyvalue varchar)"));
    return LastErrorCode == 0;
}

void cDB::openReadOnly()
{
    // SQLite's own read-only open: nothing this program sends can change the file.
    LinksDb->close();
    LinksDb->setReadOnly(true);
    ReadOnly = true;
    PreventDBWriting = true;
}

void cDB::openDamaged(const QString& problem)
{
    openReadOnly();
    DBConnect();
    if (LastErrorCode == 0)
        reportDamage(problem);
}

bool cDB::damageFound(int code, const QString& message)
{
    if (!m_projectFile || !LinksDb)
        return false;
    // What the check at open can't have seen (a page damaged since) is told the same way, and so
    // is a statement of ours that names what the file's tables lack.
    // Those texts come only from preparing a statement, also again after another program changed
    // the schema.
    const bool schemaFault = knowsItsSchema() && (code & 0xff) == 1
        && (message.startsWith(QLatin1String("no such column")) || message.startsWith(QLatin1String("no such table"))
            || message.contains(QLatin1String("has no column named")));
    if (!ProjectFileCheck::isDamage(code) && !schemaFault)
        return false;
    LinksDb->setReadOnly(true);
    ReadOnly = true;
    reportDamage(message);
    return true;
}

void cDB::reportDamage(const QString& problem)
{
    PreventDBWriting = true;
    if (m_damageReported)
        return;
    m_damageReported = true;
    // The damage message says that nothing can be saved: a write refused in the same turn of the
    // event loop says no more.
    const bool told = refusalTold();
    // The check's report runs to as many as 100 lines: in the box itself it would push the button
    // off the screen, so a report of more than a line goes to the box's details.
    if (problem.contains(QLatin1Char('\n')))
        say(kDamagedFile().arg(native(DataBaseFile)), problem);
    else
        say(damageText(problem));
    if (!told)
        refusalToldUntilNextTurn();
}

QString cDB::damageText(const QString& problem) const
{
    return kDamagedFile().arg(native(DataBaseFile)) + kLineEnds + problem;
}

bool cDB::isReadOnlyProject() const
{
    return m_projectFile && LinksDb && LinksDb->readOnly();
}

bool cDB::refusedAsReadOnly()
{
    if (!isReadOnlyProject())
        return false;
    LastErrorCode = kReadOnly;
    if (!refusalTold()) {
        say(kChangeRefused().arg(native(DataBaseFile)));
        refusalToldUntilNextTurn();
    }
    return true;
}

bool cDB::damageKnown()
{
    // A verdict of the check that the event loop has not delivered yet counts too.
    const ProjectFileCheck* check = LinksDb ? LinksDb->fileCheck() : nullptr;
    if (check && check->state() == ProjectFileCheck::State::Damaged)
        LinksDb->waitForCheck();
    return m_damageReported;
}

void cDB::tellUnitNotKept()
{
    LastErrorCode = kReadOnly;
    // Told even when the damage was told in this turn: that message speaks of the changes to
    // come, this one of the work just done.
    const bool told = refusalTold();
    say(kChangeRefused().arg(native(DataBaseFile)));
    if (!told)
        refusalToldUntilNextTurn();
}

bool cDB::refusesWrites()
{
    return refusedAsReadOnly();
}

bool cDB::refusalTold()
{
    // Once per command: a command of many writes is refused with one message, and the next
    // command, after the event loop has turned, with its own.
    if (*m_refusalTold)
        return true;
    *m_refusalTold = true;
    return false;
}

void cDB::refusalToldUntilNextTurn()
{
    // Posted once the message is gone, so the turns of its own event loop don't count.
    if (QCoreApplication::instance()) {
        QTimer::singleShot(0, QCoreApplication::instance(), [told = std::weak_ptr<bool>(m_refusalTold)] {
            if (const auto flag = told.lock())
                *flag = false;
        });
    }
}

void cDB::NewDB(const QString& file)
{
    NewDB(file, SQLiteDatabase::CommitWait());
}

void cDB::NewDB(const QString& file, const SQLiteDatabase::CommitWait& wait)
{
    if (!FileCommands::FileIsOK(file))
        return;
    // What the open says waits for its end: a file told as itself is then told so once, in its
    // own words, whatever went wrong and wherever.
    QList<QPair<QString, QString>> held;
    QList<QPair<QString, QString>>* const outer = std::exchange(m_heldMessages, &held);
    openOtherFile(file, wait);
    m_heldMessages = outer;
    if (held.isEmpty())
        return;
    // Another program's lock is told in the layer's words, which name the file, after the work's
    // progress.
    if (SQLiteDatabase::isLockCode(LastErrorCode)) {
        for (const auto& message : std::as_const(held))
            tellNotKept(message.first);
        return;
    }
    const QString own = LastErrorCode != 0 && LinksDb ? notOpenedText(native(file), LinksDb->errorMessage())
                                                      : QString();
    if (!own.isEmpty()) {
        say(own);
        return;
    }
    for (const auto& [text, details] : std::as_const(held))
        say(text, details);
}

QString cDB::notOpenedText(const QString&, const QString&) const
{
    return QString();
}

void cDB::openOtherFile(const QString& file, const SQLiteDatabase::CommitWait& wait)
{
    LinksDb = std::make_unique<SQLiteDatabase>();
    LinksDb->setOnBackOnThread([this] { backOnThread(); });
    LinksDb->setDatabaseFile(file);
    LinksDb->setReadOnly(ReadOnly);
    DataBaseFile = file;
    // Another product's file is opened while the windows show: where that product holds it, the
    // open waits off this thread behind the wait, and the read lock it takes then lasts until the
    // options are read.
    if (!LinksDb->connectHoldingRead(wait)) {
        LastErrorCode = LinksDb->errorCode();
        // Given up by the user: no connection is left, and nothing to tell.
        if (LastErrorCode == kWaitGivenUp)
            return;
        if (SQLiteDatabase::isLockCode(LastErrorCode))
            tellNotKept(kNotOpenedOtherFileInUse().arg(native(file)));
        else
            say(connectFailure());
        return;
    }
    LastErrorCode = 0;
    ReadOptionsFromDB();
    LinksDb->endTransaction();
}

void cDB::DBConnect()
{
    if (!LinksDb)
        return;
    if (LinksDb->connect()) {
        LastErrorCode = 0;
        return;
    }
    LastErrorCode = LinksDb->errorCode();
    say(connectFailure());
}

QString cDB::connectFailure() const
{
    const int code = LinksDb->errorCode();
    const QString message = LinksDb->errorMessage();
    const QString file = native(DataBaseFile);
    if (m_projectFile && (code & 0xff) == kCorrupt)
        return kUnreadableFile().arg(file) + kLineEnds + message + kLineEnds + kApplicationQuits();
    if (m_projectFile && (code & 0xff) == kBusy)
        return kFileInUse().arg(file);
    const QString text = code == kNotADatabase
        ? kDBError() + kLineEnds + QStringLiteral("The Project File Could not be opened because it is not the correct format")
        : errorText(code, message);
    // Every message about the project file names it.
    return m_projectFile ? text + kLineEnds + kProjectFileNamed().arg(file) : text;
}

// ---------------------------------------------------------------------------------------------
// The database folder in the application-support folder

cDB::SupportFolder cDB::supportFolder(const QString& name, QString* folder, int* makeError) const
{
    const QString support = fw::SpecialFolders::applicationSupport();
    // Unlike the Mac's, the data folder of a fresh Linux account may not exist yet.
    if (!support.isEmpty() && !QFileInfo::exists(support))
        QDir().mkpath(support);
    if (!FileCommands::FileIsOK(support))
        return SupportFolder::NoSupportFolder;
    *folder = QDir(support).filePath(name);
    if (!QFileInfo::exists(*folder)) {
        if (::mkdir(QFile::encodeName(*folder).constData(), 0755) != 0) {
            *makeError = FileCommands::fileSystemErrorFor(errno, 100);
            return SupportFolder::CannotMake;
        }
    }
    return FileCommands::FileIsOK(*folder) ? SupportFolder::Usable : SupportFolder::Unusable;
}

void cDB::CreateSupportDB(const QString& name)
{
    QString folder;
    int makeError = 0;
    const SupportFolder state = supportFolder(name, &folder, &makeError);
    if (state != SupportFolder::Usable) {
        QString text = Localization::kUnableToCreateDatabase() + kLineEnds + Localization::kUnableToMakeDatabaseMSG();
        if (state == SupportFolder::CannotMake)
            text += kLineEnds + FileCommands::GetFileSystemError(makeError);
        say(text);
        fw::DesktopServices::requestQuit();
        return;
    }
    // Start-up ends when the open fails: the last message says so, once.
    QList<QPair<QString, QString>> held;
    {
        m_heldMessages = &held;
        const auto release = qScopeGuard([this] { m_heldMessages = nullptr; });
        NewDB(name, folder);
    }
    const QString quits = kApplicationQuits();
    if (LastErrorCode != 0) {
        // Nothing more is written to a file the program ends on: a write put off until the file
        // was checked, or the options' at release, would meet the same refusal after the quit.
        PreventDBWriting = true;
        if (!held.isEmpty() && !held.last().first.endsWith(quits)) {
            // A refusal of the database's own words (a full disk) says which file, hence which disk.
            const QString file = native(DataBaseFile);
            if (!held.last().first.contains(file))
                held.last().first += kLineEnds + kProjectFileNamed().arg(file);
            held.last().first += kLineEnds + quits;
        }
    }
    for (const auto& [text, details] : std::as_const(held))
        say(text, details);
}

bool cDB::CreateDBinApplicationSupport(const QString& folderName, const QString& fileName)
{
    QString folder;
    int makeError = 0;
    if (supportFolder(folderName, &folder, &makeError) != SupportFolder::Usable)
        return false;
    NewDB(fileName, folder);
    return LastErrorCode == 0;
}
