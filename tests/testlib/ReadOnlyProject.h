#pragma once
// The project database of a window test opened again as a file SQLite can only read, so every
// change the windows try is refused. Header only: for tests that link the database library.

#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "testlib/FixtureDb.h"
#include "testlib/TestDoubles.h"

#include <QFileInfo>

namespace testlib {

// Closes DBGlobals::MyDB, makes its file ask for a newer writer and opens it again, as start-up
// would; the message of that open is cleared. True when the project is then open read-only.
inline bool reopenProjectReadOnly()
{
    const QFileInfo file(DBGlobals::MyDB->DataBaseFile);
    DBGlobals::MyDB.reset();
    if (!FixtureDb::askForNewerWriter(file.filePath()))
        return false;
    DBGlobals::MyDB = std::make_unique<DBKeyword>();
    DBGlobals::MyDB->NewDB(file.fileName(), file.path());
    fw::test::TestDoubles::messages().clear();
    return DBGlobals::MyDB->LinksDb && DBGlobals::MyDB->LinksDb->readOnly();
}

} // namespace testlib
