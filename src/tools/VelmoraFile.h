#pragma once
// The rank-checking product's database file: "Quorrel" in the folder "Quorrel" of the user's
// application-support folder. The export and the rank-checker import windows open it the same way.

#include "db/VelmoraDB.h"
#include "tools/CompanionFile.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace VelmoraFile {

// The file's path, or "" when the product is not installed.
QString path();

// Makes the database object and opens the file (CompanionFile::open: where the product holds its
// file, the open waits behind a progress with Cancel); Yes when it is open. When the product is not
// installed (no usable application-support folder, no folder "Quorrel" in it, or no file in that
// folder) runs notInstalled and leaves database empty. When the file can't be opened, the database
// layer's box and then "Could not open Corvane Velmora database." with its advice are shown, and
// the object is kept, as the windows keep it. When the user gives the wait up, nothing is shown,
// database is left empty (no connection or lock is left behind) and the window parent is closed.
CompanionFile::Opened open(std::unique_ptr<VelmoraDB>& database, QWidget* parent,
                           const std::function<void()>& notInstalled);

// Reads the file's sites and hands them to list. While the rank checker holds its file the read
// can't answer, which is not that it has no sites: it is made again on a later turn, while window
// lives and database is open, and list is called once it answers.
void listSites(const std::unique_ptr<VelmoraDB>& database, QObject* window,
               const std::function<void(const QStringList& urls, const QList<qint64>& ids)>& list);

} // namespace VelmoraFile
