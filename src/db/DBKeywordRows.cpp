// The project database's keywords written from the organizer's list: a keyword added or copied
// under a name the site has free, and a row's rename or removal, which reach the keyword only
// while it is still the one the row shows.

#include "db/DBKeyword.h"
#include "db/DBKeywordSql.h"

using namespace DBKeywordSql;

bool DBKeyword::AddKeywordUnderFreeName(const std::function<QString(int n)>& nameFor, qint64 urlId, int keywordType,
                                        QString& name, qint64& keywordId)
{
    Operation operation(*this);
    for (int n = 0;; ++n) {
        name = nameFor(n).trimmed();
        const Lookup taken = LookUp(kSelectKeywordOfSite, {name, urlId});
        if (!taken.answered()) {
            tellUnanswered(taken);
            return operation.finish(false);
        }
        if (!taken.found() || taken.value.toLongLong() < 1)
            break;
    }
    const bool stored = execute(kInsertOrganizerKeyword, {name, urlId, keywordType});
    keywordId = LastRowID();
    return operation.finish(stored);
}

bool DBKeyword::AddKeywordCopies(const QStringList& keywords, qint64 urlId, QStringList& names, QList<qint64>& ids)
{
    // One unit takes the write lock once for every copy; each copy is an operation of its own
    // inside it, so one refused is undone alone.
    if (!BeginUnit())
        return false;
    const ErrorsToldOnce once(*this);
    QStringList stored;
    QList<qint64> storedIds;
    for (const QString& keyword : keywords) {
        // Named as it will be stored: trimmed.
        const QString base = (keyword + QStringLiteral(" copy")).trimmed();
        QString name;
        qint64 id = 0;
        if (AddKeywordUnderFreeName(
                [&base](int n) { return n == 0 ? base : base + QLatin1Char(' ') + QString::number(n); }, urlId,
                kCustom, name, id)) {
            stored.append(name);
            storedIds.append(id);
        }
        // A failure that made SQLite roll the whole unit back leaves nothing to go on with.
        if (UnitLost())
            break;
    }
    if (!FinishUnit(true))
        return false;
    names.append(stored);
    ids.append(storedIds);
    return true;
}

namespace {

// The texts a row may show of a stored keyword: as stored, or (an import's row) untrimmed.
bool rowShows(const QString& shown, const QString& stored)
{
    return shown == stored || shown.trimmed() == stored;
}

} // namespace

DBKeyword::RowWrite DBKeyword::RenameListedKeyword(qint64 keywordId, const QString& shown, const QString& keyword)
{
    Operation operation(*this);
    const Lookup stored = LookUp(QStringLiteral("SELECT keyword FROM suggested WHERE id=?"), {keywordId});
    if (!stored.answered()) {
        tellUnanswered(stored);
        operation.finish(false);
        return RowWrite::Failed;
    }
    const QString text = stored.value.toString();
    if (!stored.found() || !rowShows(shown, text)) {
        operation.finish(false);
        return RowWrite::Gone;
    }
    return operation.finish(renameKeyword(keywordId, keyword, sameLetters(keyword, text))) ? RowWrite::Written
                                                                                           : RowWrite::Failed;
}

DBKeyword::RowWrite DBKeyword::RemoveListedKeywordFromOrganizer(qint64 keywordId, const QString& shown)
{
    Operation operation(*this);
    if (!execute(QStringLiteral("UPDATE suggested SET export=0 WHERE id=? AND (keyword=? OR keyword=?)"),
                 {keywordId, shown, shown.trimmed()})) {
        operation.finish(false);
        return RowWrite::Failed;
    }
    if (LinksDb->changes() == 0) {
        operation.finish(false);
        return RowWrite::Gone;
    }
    return operation.finish(true) ? RowWrite::Written : RowWrite::Failed;
}

