// The project database's related keywords (a keyword's suggestions, stored under it) and its
// lookup marks (a site analysed, a keyword looked up).

#include "db/DBKeyword.h"
#include "db/DBKeywordSql.h"
#include "framework/Localization.h"

using namespace DBKeywordSql;

// Queued with WhenFree, so the keywords are written later. The lambda holds its own copies of the
// list, the parent id and the site.
void DBKeyword::AddRelatedKeywords(const QStringList& keywords, qint64 parentId, const ShownRow& site)
{
    // No keyword has an id of zero or below, so nothing is queued for one.
    if (parentId <= 0)
        return;
    WhenFree([this, keywords, parentId, site] {
        Operation operation(*this);
        bool ok = true;
        // Stops at the first keyword whose write reached anything but Written, and the operation
        // is finished with that outcome.
        for (qsizetype i = 0; ok && i < keywords.size(); ++i)
            ok = writeRows(kInsertRelated, storeValues(keywords.at(i), site, {parentId}),
                           storeUnderKeyword(keywords.at(i), parentId, site))
                == RowWrite::Written;
        operation.finish(ok);
    });
}

bool DBKeyword::StoreRelatedKeywords(const ShownRow& site, qint64 parentId, const QStringList& keywords)
{
    if (parentId <= 0)
        return false;
    // When no unit waits, the store runs now and its result is returned. Otherwise it is queued
    // and true only says it was accepted. A null row makes storeRelated look the parent up by its
    // id.
    if (!UnitWaits())
        return storeRelated(site, parentId, keywords, nullptr) == RowWrite::Written;
    WhenFree([this, site, parentId, keywords] { storeRelated(site, parentId, keywords, nullptr); });
    return true;
}

void DBKeyword::AddRelatedKeyword(const QString& keyword, qint64 parentId, const ShownRow& site)
{
    if (parentId > 0)
        SQLExecute(kInsertRelated, storeValues(keyword, site, {parentId}));
}

void DBKeyword::AddRelatedKeyword(const QString& keyword, qint64 parentId, const QString& url)
{
    // Column indexes are 1-based in these reads: column 1 is the first selected column, here the
    // site's id.
    std::unique_ptr<RecordSet> rows = SQLSelect(QStringLiteral("SELECT id FROM urls WHERE url=?"), {url});
    if (rows)
        AddRelatedKeyword(keyword, parentId, ShownRow::site(rows->int64(1), url));
}

int DBKeyword::GetRelatedKeywordsForKeyword(qint64 parentId, QStringList& keywords, QList<qint64>& ids)
{
    // The result is the index of the last entry in keywords, counting entries already there. For
    // example, an empty list gives -1 without a read.
    if (parentId <= 0)
        return static_cast<int>(keywords.size()) - 1;
    // Keyword texts come from column 1 and ids from column 2, both appended to the caller's lists.
    if (!appendTextsAndIds(QStringLiteral("SELECT keyword,id FROM suggested WHERE parentKeywordid=?"), {parentId}, 1, 2,
                           keywords, ids))
        return 0;
    // For example, three related keywords appended to an empty list give 2.
    return static_cast<int>(keywords.size()) - 1;
}

int DBKeyword::GetRelatedKeywordsForKeyword(const QString& keyword, QStringList& keywords)
{
    std::unique_ptr<RecordSet> rows = SQLSelect(QStringLiteral("SELECT id FROM suggested WHERE keyword=?"), {keyword});
    if (!rows)
        return 0;
    QList<qint64> ids;
    // The ids are collected only because the overload takes them, and then dropped.
    return GetRelatedKeywordsForKeyword(rows->int64(1), keywords, ids);
}

qint64 DBKeyword::GetKeywordIdForRelatedKeyword(qint64 parentId, const QString& keyword, ReadAnswer* answer)
{
    if (parentId <= 0) {
        // None can have it: the file's answer without a read.
        if (answer)
            *answer = ReadAnswer::None;
        return 0;
    }
    // firstInt64 fills answer, so a caller can tell a missing row from a read that failed.
    return firstInt64(QStringLiteral("SELECT id FROM suggested WHERE keyword=? AND parentKeywordid=?"),
                      {keyword, parentId}, answer);
}

bool DBKeyword::RemoveRelatedKeywordsForId(qint64 parentId)
{
    if (parentId <= 0)
        return false;
    Operation operation(*this);
    // True only when the related rows' removal reached Written and the operation then finished.
    return operation.finish(removeRelatedRows(parentId) == RowWrite::Written);
}

bool DBKeyword::AddCheckedKeyword(const ShownRow& site, qint64 keywordId)
{
    // A mark under a site or keyword the file no longer holds stores nothing.
    const auto store = [this, site, keywordId] {
        Operation operation(*this);
        return operation.finish(storeMark(site, keywordId, QString()) == RowWrite::Written);
    };
    // Same split as StoreRelatedKeywords: run now when no unit waits, else queued and reported as
    // accepted.
    if (!UnitWaits())
        return store();
    WhenFree([store] { store(); });
    return true;
}

DBKeyword::RowWrite DBKeyword::storeMark(const ShownRow& site, qint64 keywordId, const QString& what)
{
    // Named by what it marks, read only where the file skipped it.
    const QString named = !what.isEmpty() ? QString()
        : keywordId == 0                  ? QStringLiteral("SELECT 0, url FROM urls WHERE id=?")
                                          : QStringLiteral("SELECT 0, keyword FROM suggested WHERE id=?");
    // The insert takes the site's row values followed by the keyword id, and the same values check
    // where the store landed.
    const SqlParams values = site.values() + SqlParams{keywordId};
    return writeRows(kInsertCheck, values,
                     {WriteKind::Store,
                      what,
                      1,
                      named,
                      {keywordId == 0 ? site.id : keywordId},
                      kMarkOfStore,
                      values,
                      kMarkSkipped()});
}

DBKeyword::RowWrite DBKeyword::removeMarks(bool ofSite, qint64 id, const QString& what)
{
    // Not counted first: a mark the file kept is read after, named by what it marks.
    return writeRows(
        ofSite ? kDeleteChecksOfSite : kDeleteChecksOfKeyword, {id},
        {WriteKind::Delete,
         what,
         kUncounted,
         ofSite ? QStringLiteral("SELECT 0, (SELECT url FROM urls WHERE id=?1) FROM checked WHERE urlid=?1 LIMIT 1")
                : QStringLiteral("SELECT 0, (SELECT keyword FROM suggested WHERE id=?1) FROM checked "
                                 "WHERE keywordid=?1 LIMIT 1"),
         {id},
         QString(),
         {},
         kMarkKept()});
}

// %1 takes the name read for the skipped mark; \r\r separates the summary from its explanation.
QString DBKeyword::kMarkSkipped()
{
    return fw::Localization::lookup(
        QStringLiteral("DBKeyword.kMarkSkipped"),
        QStringLiteral("\"%1\" was not marked as looked up, so nothing of the look-up was kept.\r\rThe database file "
                       "took the mark without an error, but a rule of the file itself (a trigger, or a conflict "
                       "clause that ignores) skipped it. It is looked up again the next time."));
}

QString DBKeyword::kMarkKept()
{
    return fw::Localization::lookup(
        QStringLiteral("DBKeyword.kMarkKept"),
        QStringLiteral("\"%1\" is still marked as looked up, so it is not looked up again.\r\rThe database file "
                       "took the deletion of its mark without an error, but a rule of the file itself (a trigger) "
                       "skipped it, so nothing was changed: it stays as the file holds it."));
}

bool DBKeyword::HasURLBeenChecked(qint64 urlId, ReadAnswer* answer)
{
    // SQL keywords ignore case, so "Where" reads as WHERE. Any matching row makes the answer true.
    return hasRows(QStringLiteral("SELECT urlid FROM checked Where urlid=?"), {urlId}, answer);
}

bool DBKeyword::HasKeywordBeenChecked(qint64 keywordId, ReadAnswer* answer)
{
    return hasRows(QStringLiteral("SELECT urlid FROM checked Where keywordid=?"), {keywordId}, answer);
}

void DBKeyword::RemoveCheckForKeywordId(qint64 keywordId)
{
    // No operation is opened here, and the result of the removal is not used.
    removeMarks(false, keywordId, QString());
}

void DBKeyword::RemoveCheckedForURLid(qint64 urlId)
{
    // Unlike RemoveCheckForKeywordId, the removal runs inside an operation, which is finished as
    // true only when it reached Written.
    Operation operation(*this);
    operation.finish(removeMarks(true, urlId, QString()) == RowWrite::Written);
}
