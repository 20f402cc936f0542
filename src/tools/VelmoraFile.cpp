/*
 * Finds the rank checker's database file, opens it for a window, and reads its sites. path checks
 * each step of the location, and open turns an empty path into notInstalled. open also reports
 * failures and drops the object after a cancelled wait. listSites hands the URLs and IDs to the
 * caller's callback, or tries again later while the file is locked.
 */
#include "tools/VelmoraFile.h"

#include "common/FileCommands.h"
#include "framework/MessageBox.h"
#include "framework/SpecialFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace VelmoraFile {

namespace {
const QString kName = QStringLiteral("Quorrel");
} // namespace

QString path()
{
    const QString support = fw::SpecialFolders::applicationSupport();
    // Each failing step gives an empty path, which open treats as the product not being installed.
    if (!FileCommands::FileIsOK(support))
        return {};
    const QString folder = QDir(support).filePath(kName);
    if (!QFileInfo::exists(folder))
        return {};
    const QString file = QDir(folder).filePath(kName);
    return FileCommands::FileIsOK(file) ? file : QString();
}

CompanionFile::Opened open(std::unique_ptr<VelmoraDB>& database, QWidget* parent,
                           const std::function<void()>& notInstalled)
{
    const QString file = path();
    if (file.isEmpty()) {
        notInstalled();
        return CompanionFile::Opened::No;
    }
    // A new object replaces any previous one before the open.
    database = std::make_unique<VelmoraDB>();
    const CompanionFile::Opened opened = CompanionFile::open(*database, file, parent);
    if (opened == CompanionFile::Opened::GivenUp) {
        database.reset();
        // The user gave up the window's opening while the rank checker held its file.
        parent->close();
    } else if (opened == CompanionFile::Opened::No) {
        fw::MessageBox::showPlain(QStringLiteral("Could not open Corvane Velmora database.\r\r"
                                                 "If Corvane Velmora is currently running, try quitting it and "
                                                 "trying again."),
                                  parent);
    }
    return opened;
}

void listSites(const std::unique_ptr<VelmoraDB>& database, QObject* window,
               const std::function<void(const QStringList& urls, const QList<qint64>& ids)>& list)
{
    if (!database)
        return;
    QStringList urls;
    QList<qint64> ids;
    // ReadTry spans the read, so MetLock can tell a lock from an empty result.
    const cDB::ReadTry read(*database);
    database->GetURLS(urls, ids);
    if (read.MetLock()) {
        // The retry captures database by reference and calls listSites again, which returns at
        // once if the object has been released by then.
        cDB::ReadAgainLater(window, [&database, window, list] { listSites(database, window, list); });
        return;
    }
    // Reached only when no lock was met, even when both lists are empty.
    list(urls, ids);
}

} // namespace VelmoraFile
