// The steps of a write of many: each keyword of an import a savepoint of its own inside the
// operation or unit that holds them all, so one the file refuses is undone alone.

#include "db/cDB.h"

#include <utility>

namespace {

// Distinct from an operation's savepoint, which a step may sit inside.
const char kStepSavepoint[] = "pomrith_step";

} // namespace

cDB::Step::Step(cDB& db)
    : m_db(db)
{
    if (db.LinksDb && db.LinksDb->inTransaction() && !db.UnitWaits())
        m_open = db.LinksDb->beginSavepoint(kStepSavepoint);
}

cDB::Step::~Step()
{
    if (m_open)
        finish(false);
}

bool cDB::Step::finish(bool keep)
{
    if (!std::exchange(m_open, false))
        return false;
    m_db.LinksDb->endSavepoint(kStepSavepoint, keep);
    // A failed statement may have made SQLite roll the whole transaction back.
    return keep && m_db.LinksDb->inTransaction();
}

bool cDB::StepsGoOn()
{
    return LinksDb && LinksDb->inTransaction() && !UnitLost() && !UnitWaits() && m_refusedOperations == 0
        && !LinksDb->readOnly();
}
