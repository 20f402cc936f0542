#pragma once
// A site of the project file as a window shows it (its id and its address), for the stores that
// take the site shown.

#include "db/DBKeyword.h"

inline ShownRow heldSite(DBKeyword& db, qint64 id)
{
    return ShownRow::site(id, db.GetURLForId(id));
}
