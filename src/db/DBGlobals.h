#pragma once
// The one project database object of the run. Start-up makes it and opens the file; every window
// reaches the project database through it. Resetting it at program end, after the windows are
// gone, releases it: its options are written and the file is closed.

#include "db/DBKeyword.h"

#include <memory>

namespace DBGlobals {

extern std::unique_ptr<DBKeyword> MyDB;

// The project database for a window that cannot work without it; NilObjectException when none
// is open.
DBKeyword& Database();

} // namespace DBGlobals
