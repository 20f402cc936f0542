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

qint64 VelmoraDB::insertOrRollBack(const QString& sql, const SqlParams& params, const QString& what)
{
    SQLExecute(sql, params);
    // A row the file skipped has no id: the last row id is another row's.
    if (LastErrorCode != 0 || !RowStored(what)) {
        if (LinksDb)
            LinksDb->rollback();
        return -1;
    }
    const qint64 id = LastRowID();
    return CommitDB() ? id : -1;
}

qint64 VelmoraDB::AddURL(const QString& url)
{
    return insertOrRollBack(QStringLiteral("INSERT INTO urls (url) VALUES(?)"), {url}, url);
}

qint64 VelmoraDB::AddKeywordForURL(const QString& keyword, qint64 urlId)
{
    return insertOrRollBack(QStringLiteral("INSERT INTO keywords (urlid,keyword) VALUES(?, ?)"), {urlId, keyword},
                            keyword);
}

bool VelmoraDB::GetkeywordsForURL(qint64 urlId, QStringList& keywords, QList<qint64>& ids, const QString& filter)
{
    QString sql = QStringLiteral("SELECT id,keyword FROM keywords WHERE urlid=?");
    SqlParams params{urlId};
    if (!filter.isEmpty()) {
        sql += QStringLiteral(" AND keyword LIKE ?");
        params.append(QLatin1Char('%') + filter + QLatin1Char('%'));
    }
    return appendTextsAndIds(sql, params, 2, 1, keywords, ids);
}

cDB::ReadAnswer VelmoraDB::GetkeywordsForListedURL(const ShownRow& site, QStringList& keywords, QList<qint64>& ids)
{
    return listedSite(site.id, site.shown, &keywords, &ids);
}

cDB::ReadAnswer VelmoraDB::listedSite(qint64 urlId, const std::optional<QString>& url, QStringList* keywords,
                                      QList<qint64>* ids)
{
    // One statement reads from one state of the file: the keywords are those of the site checked,
    // whatever the rank checker deletes and stores meanwhile. The keywords' columns come after
    // the site's, which keep their places.
    const bool withKeywords = keywords && ids;
    std::unique_ptr<RecordSet> rows = withKeywords
        ? SQLSelect(QStringLiteral("SELECT urls.*, keywords.id, keywords.keyword FROM urls LEFT JOIN keywords ON "
                                   "keywords.urlid=? WHERE urls.rowid=?"),
                    {urlId, urlId})
        : SQLSelect(QStringLiteral("SELECT * FROM urls WHERE rowid=?"), {urlId});
    const bool there = rows && !rows->atEnd() && (!url || rows->text(2) == *url);
    QStringList listed;
    QList<qint64> listedIds;
    if (there && withKeywords) {
        const int keyword = rows->fieldCount();
        // A site without keywords comes as one row whose keyword columns are NULL.
        for (; !rows->atEnd(); rows->moveNext()) {
            if (rows->isNull(keyword - 1) && rows->isNull(keyword))
                continue;
            listed.append(rows->text(keyword));
            listedIds.append(rows->int64(keyword - 1));
        }
    }
    const bool read = rows && ReadAllRows(*rows);
    const int code = rows ? rows->errorCode() : (LinksDb ? LinksDb->errorCode() : 0);
    rows.reset();
    if (!read)
        return SQLiteDatabase::isLockCode(code) ? ReadAnswer::NotNow : ReadAnswer::Failed;
    if (!there)
        return ReadAnswer::None;
    if (withKeywords) {
        keywords->append(listed);
        ids->append(listedIds);
    }
    return ReadAnswer::Rows;
}

bool VelmoraDB::HasKeywordForURLid(const QString& keyword, qint64 urlId)
{
    return LookUp(QStringLiteral("SELECT Count(id) FROM keywords WHERE keyword=? AND urlid=?"), {keyword, urlId})
               .value.toLongLong()
        > 0;
}

namespace {

const QString kInsertKeyword = QStringLiteral("INSERT INTO keywords (urlid,keyword) VALUES(?, ?)");
// The site's keywords while an export compares with them, where the file's column does not
// compare exactly; a temporary table, made and dropped inside the export's unit.
const QString kPresentKeywords = QStringLiteral("temp.pomrith_present_keywords");

// The affinity SQLite gives a column of that declared type, by its rules in their order.
QString affinityOf(const QString& declared)
{
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return QStringLiteral("INTEGER");
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
        || type.contains(QLatin1String("TEXT")))
        return QStringLiteral("TEXT");
    if (type.isEmpty() || type.contains(QLatin1String("BLOB")))
        return QStringLiteral("BLOB");
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA"))
        || type.contains(QLatin1String("DOUB")))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

} // namespace

bool VelmoraDB::prepareKeywordComparison()
{
    QString type;
    QString collation;
    // A file without the column: the site's read below fails, and says so.
    if (!LinksDb->columnDeclaration(QStringLiteral("keywords"), QStringLiteral("keyword"), &type, &collation)) {
        m_keywordsCompareExactly = true;
        return true;
    }
    // Text compared byte by byte is equal where the texts are: a set in memory answers as the
    // file would, at a fraction of the cost. Any other column (letter case ignored, numbers
    // read as numbers) is left to SQLite, with its own affinity and collation.
    const QString affinity = affinityOf(type);
    m_keywordsCompareExactly = affinity == QLatin1String("TEXT")
        && collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0;
    if (m_keywordsCompareExactly)
        return true;
    SQLExecute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS pomrith_present_keywords (keyword %1 COLLATE %2 UNIQUE)")
                   .arg(affinity, SQLiteDatabase::quoteIdentifier(collation)));
    return LastErrorCode == 0;
}

void VelmoraDB::endKeywordComparison()
{
    if (!m_keywordsCompareExactly && LinksDb && LinksDb->inTransaction())
        LinksDb->execute(QStringLiteral("DROP TABLE IF EXISTS ") + kPresentKeywords);
}

bool VelmoraDB::addKeyword(const QString& keyword, qint64 urlId, ExportReport& report, ErrorsHeld& held)
{
    ++report.tried;
    SQLExecute(kInsertKeyword, {urlId, keyword});
    if (LastErrorCode != 0) {
        report.refused = keyword;
        return false;
    }
    // One the file skipped without an error is told once, with what was added; the others go on.
    if (!RowStored(keyword)) {
        if (report.skipped++ == 0) {
            report.firstSkipped = keyword;
            report.skippedWords = held.take();
        }
        return true;
    }
    ++report.added;
    ++report.addedAtStop;
    return true;
}

bool VelmoraDB::addMissingKeywords(const QStringList& keywords, qint64 urlId, ExportReport& report, ErrorsHeld& held)
{
    report.addedAtStop = 0;
    if (m_keywordsCompareExactly) {
        QStringList stored;
        QList<qint64> ids;
        if (!appendTextsAndIds(QStringLiteral("SELECT id,keyword FROM keywords WHERE urlid=?"), {urlId}, 2, 1, stored,
                               ids))
            return false;
        QSet<QString> has(stored.cbegin(), stored.cend());
        for (const QString& keyword : keywords) {
            if (has.contains(keyword))
                continue;
            if (!addKeyword(keyword, urlId, report, held))
                return false;
            has.insert(keyword);
        }
        return true;
    }
    // The file's comparison decides: a keyword goes into the table of the site's keywords only
    // where none there compares equal to it, and only then into the site.
    SQLExecute(QStringLiteral("DELETE FROM ") + kPresentKeywords);
    if (LastErrorCode != 0)
        return false;
    SQLExecute(QStringLiteral("INSERT OR IGNORE INTO %1 (keyword) SELECT keyword FROM keywords WHERE urlid=?")
                   .arg(kPresentKeywords),
               {urlId});
    if (LastErrorCode != 0)
        return false;
    const QString addPresent = QStringLiteral("INSERT OR IGNORE INTO %1 (keyword) VALUES(?)").arg(kPresentKeywords);
    for (const QString& keyword : keywords) {
        SQLExecute(addPresent, {keyword});
        if (LastErrorCode != 0)
            return false;
        if (LinksDb->changes() == 0)
            continue;
        if (!addKeyword(keyword, urlId, report, held))
            return false;
    }
    return true;
}

bool VelmoraDB::AddKeywordsForURL(const QStringList& keywords, qint64 urlId)
{
    return AddKeywordsForURLs(keywords, {urlId}, {});
}

bool VelmoraDB::AddKeywordsForURLs(const QStringList& keywords, const QList<qint64>& urlIds, const QStringList& urls,
                                   qsizetype* sitesDone, ExportReport* report)
{
    if (sitesDone)
        *sitesDone = 0;
    ExportReport done;
    // One unit of work: a commit that fails undoes the inserts, so no later commit stores them.
    // The sites' keywords are read inside it, after its write lock is taken: a read that can't
    // answer is not "none", and what it found can't change before the inserts.
    if (!BeginUnit())
        return false;
    bool ok = true;
    {
        ErrorsHeld held(*this);
        ok = prepareKeywordComparison();
        for (qsizetype site = 0; ok && site < urlIds.size(); ++site) {
            // Looked for under the unit's write lock: found, it stays till the unit's end.
            const ReadAnswer there = listedSite(urlIds.at(site),
                                                urls.isEmpty() ? std::nullopt : std::optional(urls.value(site)));
            if (there == ReadAnswer::NotNow || there == ReadAnswer::Failed) {
                Lookup unanswered;
                unanswered.answer = there;
                tellUnanswered(unanswered);
                ok = false;
                break;
            }
            if (there == ReadAnswer::None) {
                done.goneSites.append(site);
                if (sitesDone)
                    *sitesDone = site + 1;
                continue;
            }
            // A refused insert changes nothing; the ones before it are committed below, unless
            // SQLite rolled the whole transaction back over it.
            if (!addMissingKeywords(keywords, urlIds.at(site), done, held))
                ok = false;
            else if (sitesDone)
                *sitesDone = site + 1;
        }
        endKeywordComparison();
    }
    if (!FinishUnit(true)) {
        if (sitesDone)
            *sitesDone = 0;
        return false;
    }
    if (report)
        *report = done;
    return ok && done.complete();
}

qint64 VelmoraDB::AddURLWithKeywords(const QString& url, const QStringList& keywords, bool& keywordsAdded,
                                     ExportReport* report)
{
    keywordsAdded = false;
    if (!BeginUnit())
        return -1;
    SQLExecute(QStringLiteral("INSERT INTO urls (url) VALUES(?)"), {url});
    // The site's keywords go under its own id only: one the file skipped has none.
    if (LastErrorCode != 0 || !RowStored(url)) {
        FinishUnit(false);
        return -1;
    }
    const qint64 urlId = LastRowID();
    ExportReport done;
    bool ok = true;
    {
        ErrorsHeld held(*this);
        ok = prepareKeywordComparison() && addMissingKeywords(keywords, urlId, done, held);
        endKeywordComparison();
    }
    if (!FinishUnit(true))
        return -1;
    if (report)
        *report = done;
    keywordsAdded = ok && done.complete();
    return urlId;
}
