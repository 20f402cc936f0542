#include "db/DBGlobals.h"

namespace DBGlobals {

std::unique_ptr<cDB> MyDB;

} // namespace DBGlobals
