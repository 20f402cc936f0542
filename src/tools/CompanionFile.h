#pragma once
// Opening a companion product's database file (the rank checker's, the domain tracker's) while the
// windows show: where that product holds its file, the open waits for it behind a progress that
// names the file, with Cancel, every window answering meanwhile.

#include <QString>

class QWidget;
class cDB;

namespace CompanionFile {

enum class Opened { Yes, No, GivenUp };

// Opens file in db (cDB::NewDB); the progress, when the wait needs one, comes over the active
// window (else over parent). No: the open failed, the database layer has said why. GivenUp: the
// user cancelled the wait; nothing is told, and no connection or lock is left.
Opened open(cDB& db, const QString& file, QWidget* parent);

// The label of the progress.
QString kOpening();

} // namespace CompanionFile
