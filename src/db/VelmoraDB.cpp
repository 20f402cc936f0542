#include "db/VelmoraDB.h"

#include <QSet>

bool VelmoraDB::appendTextsAndIds(const QString& sql, const SqlParams& params, int textField, int idField,
                                  QStringList& texts, QList<qint64>& ids, RowsCutShort cutShort)
{
    std::unique_ptr<RecordSet> rows = SQLSelect(sql, params);
    if (!rows)
        return false;
    const qsizetype before = texts.size();
    for (; !rows->atEnd(); rows->moveNext()) {
        texts.append(rows->text(textField));
        ids.append(rows->int64(idField));
    }
    if (ReadAllRows(*rows))
        return true;
    // Unless kept, rows cut short by a damaged file are not passed on as the whole list. Kept
    // rows only ever reach a file that takes no writes (a damaged one does not), so no change is
    // made from a part taken for the whole.
    if (cutShort == RowsCutShort::Drop || !(LinksDb && LinksDb->readOnly())) {
        texts.resize(before);
        ids.resize(before);
    }
    return false;
}

void VelmoraDB::GetURLS(QStringList& urls, QList<qint64>& ids)
{
    appendTextsAndIds(QStringLiteral("SELECT * FROM urls"), {}, 2, 1, urls, ids);
}

qint64 VelmoraDB::insertOrRollBack(const QString& sql, const SqlParams& params)
{
    SQLExecute(sql, params);
    if (LastErrorCode != 0) {
        if (LinksDb)
            LinksDb->rollback();
        return -1;
    }
    const qint64 id = LastRowID();
    return CommitDB() ? id : -1;
}

qint64 VelmoraDB::AddURL(const QString& url)
{
    return insertOrRollBack(QStringLiteral("INSERT INTO urls (url) VALUES(?)"), {url});
}

qint64 VelmoraDB::AddKeywordForURL(const QString& keyword, qint64 urlId)
{
    return insertOrRollBack(QStringLiteral("INSERT INTO keywords (urlid,keyword) VALUES(?, ?)"), {urlId, keyword});
}

void VelmoraDB::GetkeywordsForURL(qint64 urlId, QStringList& keywords, QList<qint64>& ids, const QString& filter)
{
    QString sql = QStringLiteral("SELECT id,keyword FROM keywords WHERE urlid=?");
    SqlParams params{urlId};
    if (!filter.isEmpty()) {
        sql += QStringLiteral(" AND keyword LIKE ?");
        params.append(QLatin1Char('%') + filter + QLatin1Char('%'));
    }
    appendTextsAndIds(sql, params, 2, 1, keywords, ids);
}

bool VelmoraDB::HasKeywordForURLid(const QString& keyword, qint64 urlId)
{
    return LookUp(QStringLiteral("SELECT Count(id) FROM keywords WHERE keyword=? AND urlid=?"), {keyword, urlId})
               .value.toLongLong()
        > 0;
}

bool VelmoraDB::AddKeywordsForURL(const QStringList& keywords, qint64 urlId)
{
    // One unit of work: a commit that fails undoes the inserts, so no later commit stores them.
    // The site's keywords are read inside it, after its write lock is taken: a read that can't
    // answer is not "none", and what it found can't change before the inserts.
    if (!BeginUnit())
        return false;
    QStringList stored;
    QList<qint64> ids;
    if (!appendTextsAndIds(QStringLiteral("SELECT id,keyword FROM keywords WHERE urlid=?"), {urlId}, 2, 1, stored,
                           ids)) {
        FinishUnit(false);
        return false;
    }
    QSet<QString> has(stored.cbegin(), stored.cend());
    bool ok = true;
    for (const QString& keyword : keywords) {
        if (has.contains(keyword))
            continue;
        // A refused insert changes nothing; the ones before it are committed below, unless SQLite
        // rolled the whole transaction back over it.
        SQLExecute(QStringLiteral("INSERT INTO keywords (urlid,keyword) VALUES(?, ?)"), {urlId, keyword});
        if (LastErrorCode != 0) {
            ok = false;
            break;
        }
        has.insert(keyword);
    }
    const bool committed = FinishUnit(true);
    return ok && committed;
}
