// The steps of a write of many: each keyword of an import undone alone when the file refuses it,
// inside the operation or unit that holds them all.

#include "db/cDB.h"

#include <sqlite3.h>
#include <utility>

namespace {

// Distinct from an operation's savepoint, which a step may sit inside.
const char kStepSavepoint[] = "pomrith_step";

} // namespace

cDB::RowSteps::RowSteps(cDB& db)
{
    if (!db.LinksDb || !db.LinksDb->inTransaction() || db.UnitWaits())
        return;
    // The temporary schema's too: a trigger there fires on the file's tables as well.
    const Lookup triggers = db.LookUp(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='trigger' UNION ALL "
                                                     "SELECT 1 FROM temp.sqlite_master WHERE type='trigger'"),
                                      {});
    m_savepoints = !triggers.answered() || triggers.found();
}

cDB::Step::Step(cDB& db)
    : m_db(db)
{
    if (db.LinksDb && db.LinksDb->inTransaction() && !db.UnitWaits())
        m_open = db.LinksDb->beginSavepoint(kStepSavepoint);
}

cDB::Step::Step(cDB& db, const RowSteps& steps)
    : m_db(db)
{
    if (!db.LinksDb || !db.LinksDb->inTransaction() || db.UnitWaits())
        return;
    if (steps.savepoints())
        m_open = db.LinksDb->beginSavepoint(kStepSavepoint);
    else
        m_bare = true;
}

cDB::Step::~Step()
{
    if (m_open || m_bare)
        finish(false);
}

bool cDB::Step::finish(bool keep)
{
    if (std::exchange(m_bare, false)) {
        SQLiteDatabase& connection = *m_db.LinksDb;
        // A constraint's refusal of one row left nothing to undo, nor did a write refused before
        // it reached the file; what else failed may have left part of its row, which only the
        // transaction's end undoes.
        const int code = connection.errorCode() & 0xff;
        if (!keep && connection.inTransaction() && code != SQLITE_OK && code != SQLITE_CONSTRAINT)
            connection.rollback();
        return keep && connection.inTransaction();
    }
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
