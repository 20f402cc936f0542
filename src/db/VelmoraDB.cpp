#include "db/VelmoraDB.h"

bool VelmoraDB::appendTextsAndIds(const QString& sql, const SqlParams& params, int textField, int idField,
                                  QStringList& texts, QList<qint64>& ids)
{
    std::unique_ptr<RecordSet> rows = SQLSelect(sql, params);
    if (!rows)
        return false;
    for (; !rows->atEnd(); rows->moveNext()) {
        texts.append(rows->text(textField));
        ids.append(rows->int64(idField));
    }
    return true;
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
    std::unique_ptr<RecordSet> rows =
        SQLSelect(QStringLiteral("SELECT Count(id) FROM keywords WHERE keyword=? AND urlid=?"), {keyword, urlId});
    return rows && !rows->atEnd() && rows->int64(1) > 0;
}
