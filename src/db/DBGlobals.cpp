/*
 * Holds the run's one project database object and hands out a reference to it, throwing when none
 * is open.
 */
#include "db/DBGlobals.h"

#include "common/RuntimeException.h"

namespace DBGlobals {

std::unique_ptr<DBKeyword> MyDB;

DBKeyword& Database()
{
    // Empty before start-up makes it, and again once it has been reset.
    if (!MyDB)
        throw NilObjectException(QStringLiteral("the project database is not open"));
    return *MyDB;
}

} // namespace DBGlobals
