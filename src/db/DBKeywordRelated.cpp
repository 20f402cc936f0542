// The project database's related keywords (a keyword's suggestions, stored under it) and its
// lookup marks (a site analysed, a keyword looked up).

#include "db/DBKeyword.h"
#include "db/DBKeywordSql.h"

using namespace DBKeywordSql;

void DBKeyword::AddRelatedKeywords(const QStringList& keywords, qint64 parentId, qint64 urlId)
{
    if (parentId <= 0)
        return;
    WhenFree([this, keywords, parentId, urlId] {
        Operation operation(*this);
        bool ok = true;
        for (qsizetype i = 0; ok && i < keywords.size(); ++i)
            ok = writeRows(kInsertRelated, {keywords.at(i), urlId, parentId},
                           storeUnderKeyword(keywords.at(i), parentId, urlId))
                == RowWrite::Written;
        operation.finish(ok);
    });
}

bool DBKeyword::StoreRelatedKeywords(qint64 urlId, qint64 parentId, const QStringList& keywords)
{
    if (parentId <= 0)
        return false;
    if (!UnitWaits())
        return storeRelated(urlId, parentId, keywords, nullptr) == RowWrite::Written;
    WhenFree([this, urlId, parentId, keywords] { storeRelated(urlId, parentId, keywords, nullptr); });
    return true;
}

void DBKeyword::AddRelatedKeyword(const QString& keyword, qint64 parentId, qint64 urlId)
{
    if (parentId > 0)
        SQLExecute(kInsertRelated, {keyword, urlId, parentId});
}

void DBKeyword::AddRelatedKeyword(const QString& keyword, qint64 parentId, const QString& url)
{
    std::unique_ptr<RecordSet> rows = SQLSelect(QStringLiteral("SELECT id FROM urls WHERE url=?"), {url});
    if (rows)
        AddRelatedKeyword(keyword, parentId, rows->int64(1));
}

int DBKeyword::GetRelatedKeywordsForKeyword(qint64 parentId, QStringList& keywords, QList<qint64>& ids)
{
    if (parentId <= 0)
        return static_cast<int>(keywords.size()) - 1;
    if (!appendTextsAndIds(QStringLiteral("SELECT keyword,id FROM suggested WHERE parentKeywordid=?"), {parentId}, 1, 2,
                           keywords, ids))
        return 0;
    return static_cast<int>(keywords.size()) - 1;
}

int DBKeyword::GetRelatedKeywordsForKeyword(const QString& keyword, QStringList& keywords)
{
    std::unique_ptr<RecordSet> rows = SQLSelect(QStringLiteral("SELECT id FROM suggested WHERE keyword=?"), {keyword});
    if (!rows)
        return 0;
    QList<qint64> ids;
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
    return firstInt64(QStringLiteral("SELECT id FROM suggested WHERE keyword=? AND parentKeywordid=?"),
                      {keyword, parentId}, answer);
}

bool DBKeyword::RemoveRelatedKeywordsForId(qint64 parentId)
{
    if (parentId <= 0)
        return false;
    Operation operation(*this);
    return operation.finish(removeRelatedRows(parentId) == RowWrite::Written);
}

void DBKeyword::AddCheckedKeyword(qint64 urlId, qint64 keywordId)
{
    WhenFree([this, urlId, keywordId] {
        // A mark under a site or keyword the file no longer holds stores nothing.
        Operation operation(*this);
        operation.finish(writeRows(kInsertCheck, {urlId, keywordId}, storeMark(urlId, keywordId)) == RowWrite::Written);
    });
}

bool DBKeyword::HasURLBeenChecked(qint64 urlId, ReadAnswer* answer)
{
    return hasRows(QStringLiteral("SELECT urlid FROM checked Where urlid=?"), {urlId}, answer);
}

bool DBKeyword::HasKeywordBeenChecked(qint64 keywordId, ReadAnswer* answer)
{
    return hasRows(QStringLiteral("SELECT urlid FROM checked Where keywordid=?"), {keywordId}, answer);
}

void DBKeyword::RemoveCheckForKeywordId(qint64 keywordId)
{
    SQLExecute(kDeleteChecksOfKeyword, {keywordId});
}

void DBKeyword::RemoveCheckedForURLid(qint64 urlId)
{
    executeAndCommit(kDeleteChecksOfSite, {urlId});
}
