/*
 * Opens a companion product's database file under a progress window, and turns the database's
 * error code into one of three outcomes.
 */
#include "tools/CompanionFile.h"

#include "app/WorkProgress.h"
#include "db/cDB.h"
#include "framework/Localization.h"

#include <QApplication>
#include <QFileInfo>

namespace CompanionFile {

QString kOpening()
{
    return fw::Localization::lookup(QStringLiteral("CompanionFile.kOpening"),
                                    QStringLiteral("Opening the file \"%1\"..."));
}

Opened open(cDB& db, const QString& file, QWidget* parent)
{
    // The progress goes over the active window, or over parent when no window is active.
    QWidget* over = QApplication::activeWindow() ? QApplication::activeWindow() : parent;
    WorkProgress progress(over, kOpening().arg(QFileInfo(file).fileName()), 0);
    db.NewDB(file, progress.commitWait());
    // What the database says of the open comes once the progress has gone.
    progress.finish();
    if (db.LastErrorCode == cDB::kWaitGivenUp)
        return Opened::GivenUp;
    // Yes needs an error code of 0, a links database, and a live connection; anything else is No.
    return db.LastErrorCode == 0 && db.LinksDb && db.LinksDb->isConnected() ? Opened::Yes : Opened::No;
}

} // namespace CompanionFile
