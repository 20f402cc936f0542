// The project database's keywords written from the organizer's list: a keyword added or copied
// under a name the site has free, and a row's rename or removal, which reach the keyword only
// while it is still the one the row shows.

#include "db/DBKeyword.h"
#include "db/DBKeywordSql.h"
#include "framework/Localization.h"
#include "common/MGlobals.h"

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

QString DBKeyword::kKeywordGone()
{
    return fw::Localization::lookup(QStringLiteral("DBKeyword.kKeywordGone"),
                                    QStringLiteral("The keyword \"%1\" is no longer in the project file.\r\rAnother "
                                                   "program deleted or renamed it, so nothing was changed. Its row is "
                                                   "taken out of the list."));
}

QString DBKeyword::kKeywordsGone()
{
    return fw::Localization::lookup(QStringLiteral("DBKeyword.kKeywordsGone"),
                                    QStringLiteral("%1 keywords are no longer in the project file.\r\rAnother program "
                                                   "deleted or renamed them, so nothing was changed for them. Their "
                                                   "rows are taken out of the list."));
}

QString DBKeyword::keywordsGoneText(const QStringList& keywords)
{
    if (keywords.isEmpty())
        return QString();
    return keywords.size() == 1 ? kKeywordGone().arg(keywords.first()) : kKeywordsGone().arg(keywords.size());
}

DBKeyword::RowWrite DBKeyword::listedKeyword(qint64 keywordId, const QString& shown, QString& text)
{
    const Lookup stored = LookUp(QStringLiteral("SELECT keyword FROM suggested WHERE id=?"), {keywordId});
    if (!stored.answered()) {
        tellUnanswered(stored);
        return RowWrite::Failed;
    }
    text = stored.value.toString();
    return stored.found() && rowShows(shown, text) ? RowWrite::Written : RowWrite::Gone;
}

DBKeyword::RowWrite DBKeyword::RenameListedKeyword(qint64 keywordId, const QString& shown, const QString& keyword,
                                                   bool dropRelated)
{
    Operation operation(*this);
    QString text;
    if (const RowWrite found = listedKeyword(keywordId, shown, text); found != RowWrite::Written)
        return found;
    const bool caseOnly = sameLetters(keyword, text);
    // Related keywords answer for the text: where they go, they go with any change but one of
    // letter case.
    const bool related = !dropRelated || caseOnly || execute(kDeleteRelatedOfKeyword, {keywordId});
    return operation.finish(related && renameKeyword(keywordId, keyword, caseOnly)) ? RowWrite::Written
                                                                                     : RowWrite::Failed;
}

DBKeyword::RowWrite DBKeyword::RemoveListedKeyword(qint64 keywordId, const QString& shown)
{
    if (keywordId <= 0)
        return RowWrite::Failed;
    Operation operation(*this);
    QString text;
    if (const RowWrite found = listedKeyword(keywordId, shown, text); found != RowWrite::Written)
        return found;
    return operation.finish(removeKeywordRows(keywordId)) ? RowWrite::Written : RowWrite::Failed;
}

DBKeyword::RowWrite DBKeyword::RemoveListedKeywordFromOrganizer(qint64 keywordId, const QString& shown)
{
    Operation operation(*this);
    // One statement that writes only where the row's keyword still is.
    if (!execute(QStringLiteral("UPDATE suggested SET export=0 WHERE id=? AND (keyword=? OR keyword=?)"),
                 {keywordId, shown, shown.trimmed()}))
        return RowWrite::Failed;
    if (LinksDb->changes() == 0)
        return RowWrite::Gone;
    return operation.finish(true) ? RowWrite::Written : RowWrite::Failed;
}


void DBKeyword::CheckListedKeyword(qint64 keywordId, const QString& shown, bool value)
{
    WhenFree([this, keywordId, shown, value] {
        executeAndCommit(QStringLiteral("UPDATE suggested SET export = ? WHERE id=? AND (keyword=? OR keyword=?)"),
                         {MGlobals::BoolToInt(value), keywordId, shown, shown.trimmed()});
    });
}
