// The project database's changes of many keyword rows (the tools window's changes, the organizer's
// keywords taken out of it): a piece of rows a statement, SQLite matching each row's id and text
// and writing it itself, rather than a read and a write of each keyword through the connection.

#include "db/DBKeyword.h"

#include <QSet>

#include <algorithm>

namespace {

constexpr char kChangedKeyword[] = "pomrith_changed_keyword";
// Few enough keywords that a piece takes a few milliseconds, and the event loop turns between
// pieces; many enough that each statement's own cost is shared out.
constexpr qsizetype kChangePieceIds = 256;

// "IN (?,?,...)" for a piece of ids; a shorter piece repeats its last id.
QString idsOfPiece()
{
    QString marks = QStringLiteral(" IN (?");
    for (qsizetype i = 1; i < kChangePieceIds; ++i)
        marks += QStringLiteral(",?");
    return marks + QLatin1Char(')');
}

SqlParams pieceParams(const QList<qint64>& ids)
{
    SqlParams params;
    params.reserve(kChangePieceIds);
    for (const qint64 id : ids)
        params.append(id);
    while (params.size() < kChangePieceIds)
        params.append(ids.constLast());
    return params;
}

constexpr int kShownValues = ShownRow::valueCount(ShownRow::Kind::Keyword);

// A piece of rows as values (id, text, trimmed text, site); a shorter piece is filled with rows
// that match nothing.
QString piecesRows()
{
    static_assert(kShownValues == 4, "a piece's rows are values of four columns");
    QString rows = QStringLiteral("(?,?,?,?)");
    for (qsizetype i = 1; i < kChangePieceIds; ++i)
        rows += QStringLiteral(",(?,?,?,?)");
    return QStringLiteral("(VALUES %1) AS shown").arg(rows);
}

// The ids of a piece of rows whose keywords are still as the rows show them: the rows joined to
// the keywords by id, each a look-up of the primary key.
QString stillShownOfPiece()
{
    return QStringLiteral("SELECT suggested.id FROM %1 JOIN suggested ON %2")
        .arg(piecesRows(),
             ShownRow::matchSql(ShownRow::Kind::Keyword, QStringLiteral("suggested"), QStringLiteral("shown.column1"),
                                QStringLiteral("shown.column2"), QStringLiteral("shown.column3"),
                                QStringLiteral("shown.column4")));
}

// Of a piece of rows whose keywords were changed (their texts no longer as shown), the first
// whose keyword still has a lookup mark after its marks were deleted, as its row shows it: a rule
// of the file kept it. With a 0 first (not as asked) for WriteReached, or alone.
QString markKeptOfPiece(const QString& columns)
{
    return QStringLiteral("SELECT %1 FROM %2 JOIN checked ON checked.keywordid=shown.column1 LIMIT 1")
        .arg(columns, piecesRows());
}

SqlParams shownParams(const QList<ShownRow>& rows, qsizetype first, qsizetype count)
{
    SqlParams params;
    params.reserve(kChangePieceIds * kShownValues);
    for (qsizetype i = first; i < first + count; ++i)
        params.append(rows.at(i).values());
    while (params.size() < kChangePieceIds * kShownValues)
        params.append(QVariant());
    return params;
}

const QString kStillShown = stillShownOfPiece();
const QString kMarkKeptOfPiece = markKeptOfPiece(QStringLiteral("0, shown.column2"));
const QString kMarkKeptNameOfPiece = markKeptOfPiece(QStringLiteral("shown.column2"));
const QString kSetChangedKeywords = QStringLiteral("UPDATE suggested SET keyword=%1(keyword) WHERE id")
                                        .arg(QLatin1String(kChangedKeyword))
    + idsOfPiece();
// One row's keyword changed again, and whether a row holds its change.
const QString kChangeShown = QStringLiteral("UPDATE suggested SET keyword=%1(keyword)")
                                 .arg(QLatin1String(kChangedKeyword));
const QString kHoldsChange = QStringLiteral("keyword IS %1(keyword)").arg(QLatin1String(kChangedKeyword));
const QString kDeleteChecksOfKeywords = QStringLiteral("DELETE FROM checked WHERE keywordid") + idsOfPiece();

const QString kTakeShownOutOfOrganizer = QStringLiteral("UPDATE suggested SET export=0 WHERE id IN (%1)")
                                             .arg(kStillShown);

} // namespace

bool DBKeyword::EditListedKeywords(const QList<ShownRow>& rows, const std::function<QString(const QString&)>& change,
                                   QList<ShownRow>& gone, const std::function<bool(qsizetype)>& progress,
                                   const SQLiteDatabase::CommitWait& commitWait, Refusals* refused,
                                   const ShownRow* site)
{
    if (!BeginUnit(commitWait))
        return false;
    // The site the rows were listed for, under the unit's lock: one another program deleted gets
    // nothing, nor does the site that took its id.
    if (site) {
        QString url;
        const RowWrite found = shownRowStands(*site, url);
        if (found != RowWrite::Written) {
            if (refused)
                refused->siteGone = found == RowWrite::Gone;
            return FinishUnit(false);
        }
    }
    ErrorsHeld held(*this);
    if (!report(progress, 0))
        return FinishUnit(false);
    // The keywords that have lookup marks, read once: only theirs need removing, which spares a
    // statement for each of the many that have none.
    // When they can't be read, every keyword's marks are removed.
    QSet<qint64> marked;
    bool known = false;
    if (std::unique_ptr<RecordSet> marks = SQLSelect(QStringLiteral("SELECT keywordid FROM checked"), {})) {
        for (; !marks->atEnd(); marks->moveNext())
            marked.insert(marks->int64(1));
        known = !marks->failed();
    }
    // One unit, so a failure part-way leaves every keyword as it was rather than some renamed. A
    // piece of rows a statement, the event loop turning between pieces. The rows whose keywords
    // are still as shown are found under the unit's write lock, so nothing changes them before
    // they are written; only those, and only their marks, are touched.
    const SQLiteDatabase::TextFunction changed(*LinksDb, kChangedKeyword, change);
    // Whether a rule of the file can keep a mark its deletion asked for, read once under the unit's
    // lock: only then is a piece's deletion of marks checked.
    const RowSteps steps(*this);
    QList<ShownRow> notThere;
    bool ok = true;
    for (qsizetype first = 0; ok && first < rows.size(); first += kChangePieceIds) {
        if (first > 0 && !report(progress, first))
            return FinishUnit(false);
        const qsizetype count = std::min(kChangePieceIds, rows.size() - first);
        QSet<qint64> shown;
        std::unique_ptr<RecordSet> found = SQLSelect(kStillShown, shownParams(rows, first, count));
        for (; found && !found->atEnd(); found->moveNext())
            shown.insert(found->int64(1));
        if (!found || found->failed()) {
            ok = false;
            break;
        }
        QList<qint64> piece;
        QList<qint64> unmarked;
        QList<ShownRow> unmarkedRows;
        for (qsizetype i = first; i < first + count; ++i) {
            const qint64 id = rows.at(i).id;
            if (!shown.contains(id)) {
                notThere.append(rows.at(i));
                continue;
            }
            piece.append(id);
            if (!known || marked.contains(id)) {
                unmarked.append(id);
                unmarkedRows.append(rows.at(i));
            }
        }
        ok = piece.isEmpty() || execute(kSetChangedKeywords, pieceParams(piece));
        if (ok && LinksDb->changes() < piece.size()) {
            // Fewer changed than found above, under the unit's lock: a rule of the file skipped
            // some. The whole change is undone; the first it skipped is found by changing the
            // piece's keywords again one at a time, as far as it (one changed already no longer
            // shows as its row did, and is passed).
            ok = false;
            for (qsizetype i = first; i < first + count; ++i) {
                if (!shown.contains(rows.at(i).id))
                    continue;
                const RowWrite write = writeShownRow(kChangeShown, {}, rows.at(i), kHoldsChange, {});
                if (write == RowWrite::Skipped && refused) {
                    refused->add(rows.at(i).shown);
                    refused->reason = held.take();
                }
                if (write == RowWrite::Skipped || write == RowWrite::Failed)
                    break;
            }
            break;
        }
        ok = ok && (unmarked.isEmpty() || execute(kDeleteChecksOfKeywords, pieceParams(unmarked)));
        // A mark the file kept (a trigger's RAISE(IGNORE)) would keep its keyword counted as looked
        // up under its new text: the whole change is undone, the mark told as every removal of
        // marks tells it. Asked only where a rule of the file can skip a deletion.
        if (ok && !unmarked.isEmpty() && steps.skips()) {
            const SqlParams markedRows = shownParams(unmarkedRows, 0, unmarkedRows.size());
            const Reached reached = WriteReached(
                {WriteKind::Delete, QString(), kUncounted, kMarkKeptOfPiece, markedRows, QString(), {}, kMarkKept()});
            if (reached != Reached::Done) {
                if (reached == Reached::Skipped && refused) {
                    refused->reason = held.take();
                    refused->add(LookUp(kMarkKeptNameOfPiece, markedRows).value.toString());
                }
                ok = false;
                break;
            }
        }
        if (!ok && refused && !UnitLost()) {
            // Which keyword the file refused: the piece's keywords again one at a time, each
            // undone, as far as the one refused. Only a failure pays for it.
            const QString words = held.take();
            for (qsizetype i = first; i < first + count && refused->count == 0; ++i) {
                if (!shown.contains(rows.at(i).id))
                    continue;
                Step step(*this);
                if (!execute(kSetChangedKeywords, pieceParams({rows.at(i).id})))
                    refused->add(rows.at(i).shown);
            }
            held.take();
            refused->reason = words;
        }
    }
    if (!FinishUnit(ok && report(progress, rows.size()), commitWait))
        return false;
    gone.append(notThere);
    return true;
}

bool DBKeyword::RemoveListedKeywordsFromOrganizer(const QList<ShownRow>& shownRows, ListedRemoval& result,
                                                  const std::function<bool(qsizetype)>& progress,
                                                  const SQLiteDatabase::CommitWait& commitWait)
{
    result = ListedRemoval();
    if (!BeginUnit(commitWait))
        return false;
    if (!report(progress, 0))
        return FinishUnit(false);
    // A refusal is the work's to tell, with what it kept, whether the piece or its keyword met it.
    ErrorsHeld held(*this);
    const qsizetype total = shownRows.size();
    QList<qsizetype> gone;
    QList<qsizetype> skipped;
    QString skippedReason;
    qsizetype handled = 0;
    bool refused = false;
    for (qsizetype first = 0; !refused && first < total; first += kChangePieceIds) {
        if (first > 0 && !report(progress, first))
            return FinishUnit(false);
        const qsizetype count = std::min(kChangePieceIds, total - first);
        const SqlParams params = shownParams(shownRows, first, count);
        if (execute(kTakeShownOutOfOrganizer, params)) {
            // The rows of a list name keywords apart: a piece that changed them all is done.
            if (LinksDb->changes() == count) {
                handled = first + count;
                continue;
            }
            // Fewer: rows whose keyword is gone, or that a rule of the file skipped. Each is taken
            // out again on its own, which the file tells apart (the others are out already).
        } else if (UnitLost()) {
            // A failure that made SQLite roll the whole unit back leaves nothing to keep.
            return FinishUnit(false);
        } else {
            // The piece's refusal is met again by its keyword below, which tells it in its own
            // words: held now, they would stand for the first keyword the file skips.
            held.take();
        }
        // A keyword of the piece was refused, gone or skipped: the piece goes again a keyword at a
        // time. A refusal stops the work there, with the keywords before it out.
        for (qsizetype row = first; row < first + count; ++row) {
            const RowWrite write = RemoveListedKeywordFromOrganizer(shownRows.at(row));
            if (write == RowWrite::Failed) {
                refused = true;
                break;
            }
            if (write == RowWrite::Gone)
                gone.append(row);
            // The first skip's words are taken as it comes: a refusal after it is held in its own.
            if (write == RowWrite::Skipped) {
                skipped.append(row);
                if (skipped.size() == 1)
                    skippedReason = held.take();
            }
            handled = row + 1;
        }
        if (UnitLost())
            return FinishUnit(false);
    }
    const QString reason = refused ? held.take() : QString();
    if (!FinishUnit(refused || report(progress, total), commitWait))
        return false;
    result.handled = handled;
    result.gone = std::move(gone);
    result.skipped = std::move(skipped);
    result.skippedReason = std::move(skippedReason);
    result.refused = refused;
    result.reason = reason;
    return true;
}
