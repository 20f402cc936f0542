#include "db/DBGlobals.h"

namespace DBGlobals {

std::unique_ptr<DBKeyword> MyDB;

} // namespace DBGlobals
