// The steps of a write of many: each keyword of an import undone alone when the file refuses it,
// inside the operation or unit that holds them all; and whether an insert stored its row at all.

#include "db/cDB.h"
#include "framework/Localization.h"

#include <utility>

namespace {

// Distinct from an operation's savepoint, which a step may sit inside.
const char kStepSavepoint[] = "pomrith_step";

} // namespace

cDB::RowSteps::RowSteps(cDB& db)
{
    if (!db.LinksDb || !db.LinksDb->inTransaction() || db.UnitWaits())
        return;
    // What the file's rules can do to a write, read once under the work's lock, which keeps the
    // schema as it is: a trigger may skip a row or keep part of one refused; a table with a
    // conflict clause that ignores may skip a row (any table whose text says IGNORE counts: a
    // read too many costs less than a skip not told). The temporary schema's too: a trigger
    // there fires on the file's tables as well. A file that can't say has both.
    const Lookup rules = db.LookUp(
        QStringLiteral("SELECT 2 * (EXISTS (SELECT 1 FROM sqlite_master WHERE type='trigger') "
                       "OR EXISTS (SELECT 1 FROM temp.sqlite_master WHERE type='trigger')) "
                       "+ (EXISTS (SELECT 1 FROM sqlite_master WHERE type='table' AND sql LIKE '%IGNORE%') "
                       "OR EXISTS (SELECT 1 FROM temp.sqlite_master WHERE type='table' AND sql LIKE '%IGNORE%'))"),
        {});
    if (!rules.found())
        return;
    const qint64 found = rules.value.toLongLong();
    m_savepoints = (found & 2) != 0;
    m_skips = found != 0;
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
    if (steps.savepoints()) {
        m_open = db.LinksDb->beginSavepoint(kStepSavepoint);
    } else {
        m_bare = true;
        m_changesBefore = db.LinksDb->totalChanges();
    }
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
        // What a failed statement left is SQLite's to say, whatever its error. A transaction that
        // ended (a conflict clause of ROLLBACK, a full disk, an I/O error) took the whole work
        // with it. One that stands had the statement undone alone, its row refused, unless the
        // statement kept rows it changed before it failed (a conflict clause of FAIL): only the
        // transaction's end undoes those.
        if (!keep && connection.inTransaction() && connection.totalChanges() != m_changesBefore)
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

QString cDB::kRowSkipped()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kRowSkipped"),
        QStringLiteral("\"%1\" was not stored.\r\rThe database file took it without an error, but a rule of the "
                       "file itself (a trigger, or a conflict clause that ignores) skipped it, so nothing of it was "
                       "kept."));
}

QString cDB::kChangeSkipped()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kChangeSkipped"),
        QStringLiteral("\"%1\" was not changed.\r\rThe database file took the change without an error, but a rule "
                       "of the file itself (a trigger, or a conflict clause that ignores) skipped it, so nothing of "
                       "it was kept: it stays as the file holds it."));
}

QString cDB::kDeleteSkipped()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kDeleteSkipped"),
        QStringLiteral("\"%1\" was not deleted.\r\rThe database file took the deletion without an error, but a "
                       "rule of the file itself (a trigger) skipped it, so nothing of it was kept: it stays as the "
                       "file holds it."));
}

QString cDB::kOptionsSkipped()
{
    return fw::Localization::lookup(
        QStringLiteral("cDB.kOptionsSkipped"),
        QStringLiteral("The options of the file were not written: \"%1\" was skipped.\r\rThe database file took them "
                       "without an error, but a rule of the file itself (a trigger, or a conflict clause that "
                       "ignores) skipped it, so none of them was changed: they stay as the file holds them."));
}

cDB::Reached cDB::parentReached(const WriteAsked& asked)
{
    const Lookup parent = LookUp(asked.parent, asked.parentValues);
    if (!parent.answered()) {
        tellUnanswered(parent);
        return Reached::Unanswered;
    }
    return parent.found() ? Reached::Done : Reached::Gone;
}

cDB::Reached cDB::WriteReached(const WriteAsked& asked)
{
    if (!LinksDb)
        return Reached::Unanswered;
    if (asked.rows != kUncounted && LinksDb->changes() >= asked.rows)
        return Reached::Done;
    // A store's statement names its parent in its WHERE: one that stored nothing under a parent
    // the file no longer holds skipped nothing, and is told as the parent gone.
    if (asked.kind == WriteKind::Store && !asked.parent.isEmpty()) {
        if (const Reached parent = parentReached(asked); parent != Reached::Done)
            return parent;
    }
    QString what = asked.what;
    if (asked.kind != WriteKind::Store || !asked.held.isEmpty()) {
        std::unique_ptr<RecordSet> held = SQLSelect(asked.held, asked.heldValues);
        const auto unanswered = [this](int code) {
            Lookup lookup;
            lookup.answer = SQLiteDatabase::isLockCode(code) ? ReadAnswer::NotNow : ReadAnswer::Failed;
            tellUnanswered(lookup);
            return Reached::Unanswered;
        };
        if (!held)
            return unanswered(LinksDb->errorCode());
        bool skipped = false;
        bool found = false;
        for (; !held->atEnd() && !skipped; held->moveNext()) {
            found = true;
            skipped = held->int64(1) == 0;
            if (skipped && what.isEmpty())
                what = held->text(2);
        }
        if (!ReadAllRows(*held))
            return unanswered(held->errorCode());
        // A store whose row is not there was skipped; a row not there for any other write is gone.
        if (!skipped && (found || asked.rows == kUncounted))
            return Reached::Done;
        if (!skipped && asked.kind != WriteKind::Store)
            return Reached::Gone;
    }
    const QString text = (!asked.words.isEmpty()                ? asked.words
                              : asked.kind == WriteKind::Store  ? kRowSkipped()
                              : asked.kind == WriteKind::Change ? kChangeSkipped()
                                                                : kDeleteSkipped())
                             .arg(what);
    if (m_holdingErrors) {
        // The first refusal's words are the work's to tell, as a database error's are.
        if (!std::exchange(m_errorHeld, true))
            m_heldError = text;
        return Reached::Skipped;
    }
    say(text);
    return Reached::Skipped;
}

cDB::Reached cDB::WriteReached(const WriteAsked& asked, const RowSteps& steps)
{
    if (asked.kind != WriteKind::Store || steps.skips() || !LinksDb)
        return WriteReached(asked);
    // No rule of the file can skip: a store that stored no row found it there already, or found
    // its parent gone. The work's lock keeps a parent once found, so it is asked for once.
    if (!asked.parent.isEmpty() && asked.parentValues != steps.m_parentHeld) {
        if (const Reached parent = parentReached(asked); parent != Reached::Done)
            return parent;
        steps.m_parentHeld = asked.parentValues;
    }
    return Reached::Done;
}

bool cDB::RowStored(const QString& what)
{
    return WriteReached({WriteKind::Store, what, 1, QString(), {}}) == Reached::Done;
}
