// The project database's bulk change of many keywords (the tools window's changes): a piece of
// keywords a statement, SQLite reading and writing each row itself and calling the change for its
// new text, rather than a read and a write of each keyword through the connection.

#include "db/DBKeyword.h"

#include <QSet>

namespace {

constexpr char kChangedKeyword[] = "pomrith_changed_keyword";
// Few enough keywords that a piece takes a few milliseconds, and the event loop turns between
// pieces; many enough that each statement's own cost is shared out.
constexpr qsizetype kChangePieceIds = 256;

// "IN (?,?,...)" for a piece of ids; a shorter last piece repeats its last id.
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

const QString kSetChangedKeywords = QStringLiteral("UPDATE suggested SET keyword=%1(keyword) WHERE id")
                                        .arg(QLatin1String(kChangedKeyword))
    + idsOfPiece();
const QString kDeleteChecksOfKeywords = QStringLiteral("DELETE FROM checked WHERE keywordid") + idsOfPiece();

} // namespace

bool DBKeyword::EditKeywords(const QList<qint64>& keywordIds, const std::function<QString(const QString&)>& change,
                             const std::function<bool(qsizetype)>& progress,
                             const SQLiteDatabase::CommitWait& commitWait)
{
    if (!BeginUnit(commitWait))
        return false;
    if (!report(progress, 0))
        return FinishUnit(false);
    // The keywords that have lookup marks, read once: only theirs need removing, which spares a
    // statement for each of the many that have none.
    // When they can't be read, every keyword's marks are removed.
    QSet<qint64> marked;
    bool known = false;
    if (std::unique_ptr<RecordSet> rows = SQLSelect(QStringLiteral("SELECT keywordid FROM checked"), {})) {
        for (; !rows->atEnd(); rows->moveNext())
            marked.insert(rows->int64(1));
        known = !rows->failed();
    }
    // One unit, so a failure part-way leaves every keyword as it was rather than some renamed. A
    // piece of keywords a statement, the event loop turning between pieces; an id without a row
    // changes nothing.
    const SQLiteDatabase::TextFunction changed(*LinksDb, kChangedKeyword, change);
    bool ok = true;
    for (qsizetype first = 0; ok && first < keywordIds.size(); first += kChangePieceIds) {
        if (first > 0 && !report(progress, first))
            return FinishUnit(false);
        const QList<qint64> piece = keywordIds.mid(first, kChangePieceIds);
        QList<qint64> unmarked;
        for (const qint64 id : piece) {
            if (!known || marked.contains(id))
                unmarked.append(id);
        }
        ok = execute(kSetChangedKeywords, pieceParams(piece))
            && (unmarked.isEmpty() || execute(kDeleteChecksOfKeywords, pieceParams(unmarked)));
    }
    return FinishUnit(ok && report(progress, keywordIds.size()), commitWait);
}
