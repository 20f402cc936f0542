#include "db/DBKeyword.h"

#include "db/DBKeywordSql.h"

#include "common/FileCommands.h"
#include "common/MGlobals.h"

#include <climits>

using namespace DBKeywordSql;

namespace {

// Only lookups use these; each keeps the rows of a lookup in the order the statement gave without
// them (ascending id, or type then id), so no result changes:
//  - (urlid, parentKeywordid, keywordType) serves the type-ordered list of a site's keywords;
//  - (urlid, keyword, parentKeywordid) the duplicate test and the presence test by site;
//  - (keyword) the lookups by text alone, which would otherwise scan the index above in site
//    order and find another first row;
//  - (urlid, export) the organizer keywords and their count;
//  - (parentKeywordid) the related keywords of a keyword;
//  - the two on checked, the lookup marks by site and by keyword.
const char* const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS suggested_site_type ON suggested (urlid, parentKeywordid, keywordType)",
    "CREATE INDEX IF NOT EXISTS suggested_site_keyword ON suggested (urlid, keyword, parentKeywordid)",
    "CREATE INDEX IF NOT EXISTS suggested_keyword ON suggested (keyword)",
    "CREATE INDEX IF NOT EXISTS suggested_site_export ON suggested (urlid, export)",
    "CREATE INDEX IF NOT EXISTS suggested_parent ON suggested (parentKeywordid)",
    "CREATE INDEX IF NOT EXISTS checked_site_keyword ON checked (urlid, keywordid)",
    "CREATE INDEX IF NOT EXISTS checked_keyword ON checked (keywordid)",
};

// The organizer keywords of a site, narrowed by condition (SQL with bound values) when it is given.
QString organizerKeywordsSql(const QString& condition)
{
    return condition.isEmpty() ? kSelectOrganizerKeywords
                               : kSelectOrganizerKeywords + QStringLiteral(" AND (") + condition + QLatin1Char(')');
}

// How many keywords a long operation handles between two reports of its progress: few enough
// that a report comes every few milliseconds, many enough that reporting costs nothing.
constexpr qsizetype kReportEvery = 256;

} // namespace

DBKeyword::~DBKeyword()
{
    // Released here, not in cDB's destructor, so SetFileType still reaches this class.
    releaseOnce();
}

bool DBKeyword::report(const std::function<bool(qsizetype)>& progress, qsizetype done)
{
    if (!progress)
        return true;
    // The event loop may run in there: whatever writes meanwhile comes from elsewhere.
    UnitYield waiting(*this);
    return progress(done);
}

bool DBKeyword::reportNowAndThen(const std::function<bool(qsizetype)>& progress, qsizetype done)
{
    return done == 0 || done % kReportEvery != 0 || report(progress, done);
}

// ---------------------------------------------------------------------------------------------
// Helpers

bool DBKeyword::execute(const QString& sql, const SqlParams& params)
{
    SQLExecute(sql, params);
    return LastErrorCode == 0;
}

namespace {

QVariant answered(const cDB::Lookup& lookup, cDB::ReadAnswer* answer)
{
    if (answer)
        *answer = lookup.answer;
    return lookup.value;
}

} // namespace

qint64 DBKeyword::firstInt64(const QString& sql, const SqlParams& params, ReadAnswer* answer)
{
    return answered(LookUp(sql, params), answer).toLongLong();
}

qint64 DBKeyword::firstInt64OrFailed(const QString& sql, const SqlParams& params)
{
    std::unique_ptr<RecordSet> rows = SQLSelect(sql, params);
    return rows && !rows->atEnd() && ReadAllRows(*rows) ? rows->int64(1) : -1;
}

QString DBKeyword::firstText(const QString& sql, const SqlParams& params, ReadAnswer* answer)
{
    return answered(LookUp(sql, params), answer).toString();
}

bool DBKeyword::hasRows(const QString& sql, const SqlParams& params, ReadAnswer* answer)
{
    const Lookup lookup = LookUp(sql, params);
    answered(lookup, answer);
    return lookup.found();
}

// ---------------------------------------------------------------------------------------------
// The file

void DBKeyword::NewDB(const QString& name, const QString& folder)
{
    cDB::NewDB(name, folder);
    if (LastErrorCode != 0 || !LinksDb || !LinksDb->isConnected())
        return;
    // A file opened read-only keeps the schema it has: one from before the keyword type reads
    // every type as the missing column's default.
    if (PreventDBWriting) {
        m_typeColumn = HasColumnForTable(QStringLiteral("suggested"), QStringLiteral("keywordType"));
        return;
    }
    // Whatever version wrote the file, and however far a first start got, it gets the tables,
    // the column and the indexes the operations expect. An ordinary start only reads here.
    if (schemaComplete()) {
        // A complete schema has the column.
        m_typeColumn = true;
        return;
    }
    Operation schema(*this);
    if (schema.finish(completeSchema())) {
        addIndexes();
        LinksDb->commit();
    }
    m_typeColumn = HasColumnForTable(QStringLiteral("suggested"), QStringLiteral("keywordType"));
}

void DBKeyword::Event_CreateTables()
{
    if (completeSchema())
        addIndexes();
}

namespace {

// url and keyword are declared "text": a declared type without it would store "007" as 7.
const QList<QPair<QString, ColumnDefinitions>>& tables()
{
    static const QList<QPair<QString, ColumnDefinitions>> definitions{
        {QStringLiteral("urls"),
         {{QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY")},
          {QStringLiteral("url"), QStringLiteral("text")}}},
        {QStringLiteral("suggested"),
         {{QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY")},
          {QStringLiteral("urlid"), QStringLiteral("integer")},
          {QStringLiteral("keyword"), QStringLiteral("text")},
          {QStringLiteral("searches"), QStringLiteral("integer")},
          {QStringLiteral("competition"), QStringLiteral("integer")},
          {QStringLiteral("parentKeywordid"), QStringLiteral("integer")},
          {QStringLiteral("export"), QStringLiteral("smallint")}}},
        {QStringLiteral("checked"),
         {{QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY")},
          {QStringLiteral("urlid"), QStringLiteral("integer")},
          {QStringLiteral("keywordid"), QStringLiteral("integer")}}},
    };
    return definitions;
}

// The name of the index an entry of kIndexes makes.
QString indexName(const char* sql)
{
    return QString::fromLatin1(sql).section(QLatin1Char(' '), 5, 5);
}

} // namespace

bool DBKeyword::schemaComplete()
{
    // One read of the file's schema serves every table and index: this runs at each open.
    const QStringList present = schemaNames();
    for (const auto& table : tables()) {
        if (!present.contains(table.first, Qt::CaseInsensitive))
            return false;
    }
    if (!HasColumnForTable(QStringLiteral("suggested"), QStringLiteral("keywordType")))
        return false;
    for (const char* sql : kIndexes) {
        if (!present.contains(indexName(sql)))
            return false;
    }
    return true;
}

QString DBKeyword::schemaDamage()
{
    // The columns of every table that an operation names; a missing table is made at open, and
    // keywordType is added to a file from before it, but no open can give back any other column.
    static const QList<QPair<QString, QStringList>> used{
        {QStringLiteral("urls"), {QStringLiteral("id"), QStringLiteral("url")}},
        {QStringLiteral("suggested"),
         {QStringLiteral("id"), QStringLiteral("urlid"), QStringLiteral("keyword"), QStringLiteral("parentKeywordid"),
          QStringLiteral("export")}},
        {QStringLiteral("checked"), {QStringLiteral("id"), QStringLiteral("urlid"), QStringLiteral("keywordid")}},
        {QStringLiteral("options"), {QStringLiteral("key"), QStringLiteral("keyvalue")}},
    };
    const QStringList present = schemaNames();
    for (const auto& [table, columns] : used) {
        if (!present.contains(table, Qt::CaseInsensitive))
            continue;
        QStringList has;
        std::unique_ptr<RecordSet> rows = LinksDb->fieldSchema(table);
        for (; rows && !rows->atEnd(); rows->moveNext())
            has.append(rows->text(1));
        for (const QString& column : columns) {
            if (!has.contains(column, Qt::CaseInsensitive))
                return QStringLiteral("the table %1 has no column %2").arg(table, column);
        }
    }
    return QString();
}

bool DBKeyword::completeSchema()
{
    for (const auto& [table, columns] : tables()) {
        if (!HasTable(table) && !CreateTable(table, columns))
            return false;
    }
    AddVersion11DBChanges();
    return LastErrorCode == 0;
}

QStringList DBKeyword::schemaNames()
{
    QStringList names;
    std::unique_ptr<RecordSet> rows = SQLSelect(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','index')"));
    for (; rows && !rows->atEnd(); rows->moveNext())
        names.append(rows->text(1));
    return names;
}

void DBKeyword::Event_VersionUpdated()
{
    AddVersion11DBChanges();
}

void DBKeyword::Event_SetFileType()
{
    FileCommands::SetMacFileType(DataBaseFile, QStringLiteral("QVDB"), QStringLiteral("QZVT"));
}

void DBKeyword::AddVersion11DBChanges()
{
    // A file without the table gets it whole, column included, when the open completes it.
    if (HasTable(QStringLiteral("suggested"))
        && !HasColumnForTable(QStringLiteral("suggested"), QStringLiteral("keywordType")))
        SQLExecute(QStringLiteral("ALTER TABLE suggested ADD keywordType integer"));
}

void DBKeyword::addIndexes()
{
    // They only speed lookups up: a file that can't take them (read-only, say) works without.
    const QStringList present = schemaNames();
    for (const char* sql : kIndexes) {
        if (!present.contains(indexName(sql)))
            LinksDb->execute(QString::fromLatin1(sql));
    }
}

// ---------------------------------------------------------------------------------------------
// Sites

void DBKeyword::GetURLS(QStringList& urls, QList<qint64>& ids)
{
    appendTextsAndIds(QStringLiteral("SELECT url,id FROM urls"), {}, 1, 2, urls, ids, RowsCutShort::Keep);
}

qint64 DBKeyword::AddURL(const QString& url)
{
    // A site the file skipped has no id: the last row id is another row's.
    Operation operation(*this);
    const bool stored = execute(QStringLiteral("INSERT Into urls (url) VALUES(?)"), {url}) && RowStored(url);
    const qint64 id = LastRowID();
    return operation.finish(stored) ? id : 0;
}

qint64 DBKeyword::HasUrl(const QString& url, ReadAnswer* answer)
{
    const qint64 id = firstInt64(QStringLiteral("SELECT id FROM urls WHERE url=?"), {url}, answer);
    return id >= 1 ? id : -1;
}

bool DBKeyword::EditURL(qint64 urlId, const QString& url)
{
    Operation operation(*this);
    const RowWrite write = writeRows(
        QStringLiteral("UPDATE urls SET url=? WHERE id=?"), {url, urlId},
        {WriteKind::Change, QString(), 1, QStringLiteral("SELECT url IS ?, url FROM urls WHERE id=?"), {url, urlId}});
    return finishIdWrite(operation, write);
}

QString DBKeyword::GetURLForId(qint64 urlId, ReadAnswer* answer)
{
    return firstText(QStringLiteral("SELECT url FROM urls WHERE id=?"), {urlId}, answer);
}

bool DBKeyword::removeSite(qint64 urlId, const QString& deleteKeywords, const QString& deleteSite)
{
    // The marks go too: SQLite gives a removed id to the next site, which would otherwise count
    // as analysed already.
    Operation operation(*this);
    const RowWrite write = removeSiteRows(urlId, deleteKeywords, deleteSite, QString());
    return finishIdWrite(operation, write);
}

DBKeyword::RowWrite DBKeyword::removeSiteRows(qint64 urlId, const QString& deleteKeywords, const QString& deleteSite,
                                              const QString& what)
{
    // One whole: a keyword the file keeps keeps the site, and the site the file keeps keeps its
    // keywords, since the caller's operation is then undone.
    RowWrite write = writeRows(deleteKeywords, {urlId},
                               {WriteKind::Delete, QString(), kUncounted, kHeldKeywordOfSite, {urlId}});
    if (write == RowWrite::Written)
        write = removeMarks(true, urlId, what);
    if (write == RowWrite::Written)
        write = writeRows(deleteSite, {urlId},
                          {WriteKind::Delete, what, 1, QStringLiteral("SELECT 0, url FROM urls WHERE id=?"), {urlId}});
    return write;
}

bool DBKeyword::RemoveURL(qint64 urlId)
{
    return removeSite(urlId, kDeleteKeywordsOfSite, kDeleteSite);
}

bool DBKeyword::DeleteURL(qint64 urlId)
{
    return removeSite(urlId, QStringLiteral("DELETE from suggested WHERE urlid=?"),
                      QStringLiteral("DELETE from urls WHERE id=?"));
}

bool DBKeyword::RemoveKeywordsForURL(qint64 urlId)
{
    Operation operation(*this);
    const RowWrite write = writeRows(kDeleteKeywordsOfSite, {urlId},
                                     {WriteKind::Delete, QString(), kUncounted, kHeldKeywordOfSite, {urlId}});
    return operation.finish(write == RowWrite::Written && removeMarks(true, urlId, QString()) == RowWrite::Written);
}

qint64 DBKeyword::GetAllKeywordCountForURL(qint64 urlId, ReadAnswer* answer)
{
    return firstInt64(QStringLiteral("SELECT Count(id) FROM suggested WHERE urlid=?"), {urlId}, answer);
}

qint64 DBKeyword::GetKeywordCountForURL(qint64 urlId, ReadAnswer* answer)
{
    return firstInt64(QStringLiteral("SELECT Count(id) FROM suggested WHERE export=1 AND urlid=?"), {urlId},
                      answer);
}

qint64 DBKeyword::GetKeywordCountForURL(const ShownRow& site, qint64 afterId, qint64 upToId)
{
    // The site-and-flag index holds the site's organizer keywords in id order: a range of ids
    // costs the keywords in it. Whether the file holds the site as shown is one look-up by its
    // key, made once for the piece, in the same statement as the count.
    static const QString count = QStringLiteral("SELECT Count(id), ") + siteHeld(1)
        + QStringLiteral(" FROM suggested WHERE export=1 AND urlid=?1 AND id>?4 AND id<=?5");
    std::unique_ptr<RecordSet> rows = SQLSelect(count, site.values() + SqlParams{afterId, upToId});
    if (!rows || rows->atEnd() || !ReadAllRows(*rows))
        return -1;
    return rows->int64(2) != 0 ? rows->int64(1) : kSiteNotAsShown;
}

qint64 DBKeyword::GetLastKeywordId()
{
    return firstInt64OrFailed(QStringLiteral("SELECT max(id) FROM suggested"), {});
}

// ---------------------------------------------------------------------------------------------
// Keywords

DBKeyword::AddResult DBKeyword::addKeywordRow(const QString& trimmed, const ShownRow& site, qint64& keywordId,
                                              bool exportFlag, int keywordType)
{
    // A look-up that can't answer stores nothing: the site may have the keyword.
    const Lookup existing = LookUp(
        QStringLiteral("SELECT id FROM suggested WHERE keyword=? AND urlid=? AND parentKeywordid=0"),
        {trimmed, site.id});
    if (!existing.answered()) {
        tellUnanswered(existing);
        return AddResult::Failed;
    }
    if (existing.found() && existing.value.toLongLong() >= 1) {
        keywordId = existing.value.toLongLong();
        return AddResult::Exists;
    }
    const RowWrite write = writeRows(exportFlag ? kInsertOrganizerKeyword : kInsertKeyword,
                                     storeValues(trimmed, site, {keywordType}), storeUnderSite(trimmed, site));
    keywordId = LastRowID();
    // Without an error the file may still have stored no row (the site gone, or a rule of the
    // file skipped it): the id is then another row's.
    if (write == RowWrite::Gone)
        return AddResult::SiteGone;
    return write == RowWrite::Written ? AddResult::Added : AddResult::Failed;
}

bool DBKeyword::AddKeyword(const QString& keyword, const ShownRow& site, qint64& keywordId, bool exportFlag,
                           int keywordType, AddResult* result)
{
    // The look-up and the insert are one operation, which takes the file's write lock first:
    // what the look-up found can't change before the insert.
    Operation operation(*this);
    AddResult added = addKeywordRow(keyword.trimmed(), site, keywordId, exportFlag, keywordType);
    if (!operation.finish(added == AddResult::Added) && added == AddResult::Added)
        added = AddResult::Failed;
    if (result)
        *result = added;
    return added == AddResult::Added;
}

void DBKeyword::AddKeywords(const QStringList& keywords, const ShownRow& site, QList<qint64>& newIds, bool exportFlag,
                            int keywordType)
{
    QStringList added;
    AddKeywords(keywords, site, newIds, added, exportFlag, keywordType);
}

bool DBKeyword::AddKeywords(const QStringList& keywords, const ShownRow& site, QList<qint64>& newIds,
                            QStringList& newKeywords, bool exportFlag, int keywordType, Refusals* refused)
{
    // One commit for the list, each keyword a step of its own: one the file refuses is undone
    // alone and skipped, the others are still stored, and the refusal is told once. Only a file
    // that takes no more writes of it (the transaction rolled back, writes refused) ends the list.
    Operation operation(*this);
    ErrorsHeld held(*this);
    const RowSteps steps(*this);
    const qsizetype before = newIds.size();
    const qsizetype textsBefore = newKeywords.size();
    bool ok = true;
    for (const QString& keyword : keywords) {
        qint64 id = 0;
        QString trimmed = keyword.trimmed();
        Step step(*this, steps);
        const AddResult result = addKeywordRow(trimmed, site, id, exportFlag, keywordType);
        // The site gone: no keyword of the list can be stored under it.
        if (result == AddResult::SiteGone) {
            if (refused)
                refused->siteGone = true;
            operation.finish(false);
            newIds.resize(before);
            newKeywords.resize(textsBefore);
            return false;
        }
        const bool kept = step.finish(result != AddResult::Failed);
        if (result == AddResult::Added && kept) {
            newIds.append(id);
            newKeywords.append(std::move(trimmed));
        }
        if (result == AddResult::Failed) {
            ok = false;
            if (refused)
                refused->add(trimmed);
            if (!StepsGoOn())
                break;
        }
    }
    // The caller tells a refusal with what was kept; a list that could not go on is told as it is.
    if (refused && StepsGoOn()) {
        const QString words = held.take();
        if (refused->reason.isEmpty())
            refused->reason = words;
    }
    if (!operation.finish(true)) {
        newIds.resize(before);
        newKeywords.resize(textsBefore);
        return false;
    }
    return ok;
}

bool DBKeyword::AddOrganizerKeywords(const QStringList& keywords, const ShownRow& site, int keywordType,
                                     QStringList& texts, QList<qint64>& ids,
                                     const std::function<bool(qsizetype)>& progress,
                                     const SQLiteDatabase::CommitWait& commitWait, Refusals* refused)
{
    // The unit opens before the first turn of the event loop, so nothing written from elsewhere
    // meanwhile can join it.
    if (!BeginUnit(commitWait))
        return false;
    if (!report(progress, 0))
        return FinishUnit(false);
    // Written in the list's order, so new keywords get their ids in it: a site's keywords are
    // listed and exported by id. The statement that stores a keyword tests for it, through the
    // site's index of its keywords, so no table of the site's keywords is held in memory: with a
    // million of them, making, growing and freeing one would each hold the windows up.
    // Each keyword is a step of its own: one the file refuses is undone alone and skipped, the
    // others are kept, and the refusal is told once.
    QStringList addedTexts;
    QList<qint64> addedIds;
    const qsizetype count = keywords.size();
    bool ok = true;
    {
        ErrorsHeld held(*this);
        const RowSteps steps(*this);
        // What a store that stored no row asks of the file, made once: only its keyword changes.
        WriteAsked asked = storeUnderSite(QString(), site);
        asked.held = kHeldTopLevelKeyword;
        asked.heldValues = {QString(), site.id};
        // The statement's values, made once: only the keyword changes from one line to the next.
        SqlParams values = storeValues(QString(), site, {keywordType});
        for (qsizetype i = 0; ok && i < count; ++i) {
            if (!reportNowAndThen(progress, i)) {
                ok = false;
                break;
            }
            const QString& given = keywords.at(i);
            const QString keyword = given.trimmed();
            if (keyword.isEmpty())
                continue;
            // A keyword the site has already, in the organizer or not, stays as it is.
            Step step(*this, steps);
            values[0] = keyword;
            bool stored = execute(kInsertNewOrganizerKeyword, values);
            const bool added = stored && LinksDb->changes() == 1;
            const qint64 id = added ? LastRowID() : 0;
            // Stored without a row: the site has the keyword, or a rule of the file skipped it
            // (told as a refusal), or the site is gone. Only then is the file read, and only
            // where a rule can skip or the site was not yet found under the work's lock.
            if (stored && !added) {
                asked.what = keyword;
                asked.heldValues[0] = keyword;
                const Reached reached = WriteReached(asked, steps);
                // The site gone: nothing of the import can be stored, and nothing is.
                if (reached == Reached::Gone) {
                    if (refused)
                        refused->siteGone = true;
                    ok = false;
                    break;
                }
                stored = reached == Reached::Done;
            }
            if (step.finish(stored) && added) {
                addedIds.append(id);
                addedTexts.append(given);
            }
            if (!stored && refused)
                refused->add(given);
            // A failure that made SQLite roll the whole unit back leaves nothing to go on with.
            ok = stored || StepsGoOn();
        }
        // An import cancelled or lost keeps nothing: the database's words are said as they are.
        if (refused && ok)
            refused->reason = held.take();
    }
    if (!FinishUnit(ok && report(progress, count), commitWait))
        return false;
    // Handed over, not copied: a million new entries would each be touched again.
    if (texts.isEmpty() && ids.isEmpty()) {
        texts = std::move(addedTexts);
        ids = std::move(addedIds);
    } else {
        texts.append(addedTexts);
        ids.append(addedIds);
    }
    return true;
}

void DBKeyword::GetKeywordsForURL(qint64 urlId, QStringList& keywords, QList<qint64>& ids, QList<int>& types)
{
    // A file from before the keyword type, opened read-only, has none: every row reads as NULL,
    // which sorts as one, so the rows come in the order of their ids.
    std::unique_ptr<RecordSet> rows = SQLSelect(
        m_typeColumn
            ? QStringLiteral("SELECT keyword,id,keywordType FROM suggested WHERE parentKeywordid=0 AND urlid=? "
                             "ORDER BY keywordType")
            : QStringLiteral("SELECT keyword,id,NULL FROM suggested WHERE parentKeywordid=0 AND urlid=? "
                             "ORDER BY id"),
        {urlId});
    if (!rows)
        return;
    const qsizetype before = keywords.size();
    for (; !rows->atEnd(); rows->moveNext()) {
        keywords.append(rows->text(1));
        ids.append(rows->int64(2));
        types.append(static_cast<int>(rows->int64(3)));
    }
    // Rows cut short by a damaged page are kept: the list stops where the damage is (told once),
    // and the file takes no more writes. Rows cut short otherwise are not passed on as the whole.
    if (!ReadAllRows(*rows) && !LinksDb->readOnly()) {
        keywords.resize(before);
        ids.resize(before);
        types.resize(before);
    }
}

bool DBKeyword::HasKeywordForURLid(const QString& keyword, qint64 urlId)
{
    return HasKeywordForURLid(keyword, urlId, nullptr);
}

bool DBKeyword::HasKeywordForURLid(const QString& keyword, qint64 urlId, ReadAnswer* answer)
{
    return firstInt64(kSelectKeywordOfSite, {keyword, urlId}, answer) >= 1;
}

qint64 DBKeyword::GetKeywordId(const QString& keyword, ReadAnswer* answer)
{
    return firstInt64(QStringLiteral("SELECT id FROM suggested WHERE keyword=?"), {keyword}, answer);
}

QString DBKeyword::GetKeywordForId(qint64 keywordId, ReadAnswer* answer)
{
    return firstText(QStringLiteral("SELECT keyword FROM suggested WHERE id=?"), {keywordId}, answer);
}

DBKeyword::RowWrite DBKeyword::renameKeyword(qint64 keywordId, const QString& keyword, bool keepMarks,
                                             const QString& what)
{
    RowWrite write = writeRows(kSetKeyword, {keyword, keywordId},
                               {WriteKind::Change,
                                what,
                                1,
                                QStringLiteral("SELECT keyword IS ?, keyword FROM suggested WHERE id=?"),
                                {keyword, keywordId}});
    if (write == RowWrite::Written && !keepMarks)
        write = removeMarks(false, keywordId, what);
    return write;
}

bool DBKeyword::EditKeyword(qint64 keywordId, const QString& keyword)
{
    Operation operation(*this);
    const QString stored = GetKeywordForId(keywordId);
    const RowWrite write = renameKeyword(keywordId, keyword, sameLetters(keyword, stored), stored);
    return finishIdWrite(operation, write);
}

bool DBKeyword::RenameKeyword(qint64 keywordId, const QString& keyword)
{
    if (keywordId <= 0)
        return false;
    // The write lock first: the stored text is then read where no other program can hold the file.
    Operation operation(*this);
    const QString stored = GetKeywordForId(keywordId);
    const bool caseOnly = sameLetters(keyword, stored);
    // Related keywords answer for the text: they go with any change but one of letter case.
    RowWrite write = caseOnly ? RowWrite::Written : removeRelatedRows(keywordId);
    if (write == RowWrite::Written)
        write = renameKeyword(keywordId, keyword, caseOnly, stored);
    return finishIdWrite(operation, write);
}

bool DBKeyword::RemoveKeyword(qint64 keywordId)
{
    // Its id is the parent id of its related keywords: 0 would take every top-level keyword.
    if (keywordId <= 0)
        return false;
    Operation operation(*this);
    const RowWrite write = removeKeywordRows(keywordId, QString());
    return finishIdWrite(operation, write);
}

DBKeyword::RowWrite DBKeyword::removeRelatedRows(qint64 keywordId, QList<ShownRow>* deleted)
{
    // What goes is read under the operation's lock, which keeps it so until the deletion: a read
    // before the write, while another program held the file, would find none. Rows that can't be
    // read (told) are not deleted untold.
    const qsizetype before = deleted ? deleted->size() : 0;
    if (deleted) {
        std::unique_ptr<RecordSet> rows = SQLSelect(
            QStringLiteral("SELECT id, keyword, urlid FROM suggested WHERE parentKeywordid=?"), {keywordId});
        if (!rows)
            return RowWrite::Failed;
        for (; !rows->atEnd(); rows->moveNext())
            deleted->append(ShownRow::keyword(rows->int64(1), rows->text(2), rows->int64(3)));
        if (!ReadAllRows(*rows)) {
            deleted->resize(before);
            return RowWrite::Failed;
        }
    }
    // Not counted first: whether the file kept one of them is read after.
    const RowWrite write = writeRows(
        kDeleteRelatedOfKeyword, {keywordId},
        {WriteKind::Delete,
         QString(),
         kUncounted,
         QStringLiteral("SELECT 0, keyword FROM suggested WHERE parentKeywordid=? LIMIT 1"),
         {keywordId}});
    if (deleted && write != RowWrite::Written)
        deleted->resize(before);
    return write;
}

DBKeyword::RowWrite DBKeyword::removeKeywordRows(qint64 keywordId, const QString& what, QList<ShownRow>* relatedDeleted)
{
    // A related keyword or a mark the file keeps keeps the keyword, and the keyword kept keeps its
    // related keywords and marks: the caller's operation is then undone. The marks go first, while
    // the keyword that names them is there.
    RowWrite write = removeMarks(false, keywordId, what);
    if (write == RowWrite::Written)
        write = removeRelatedRows(keywordId, relatedDeleted);
    if (write == RowWrite::Written)
        write = writeRows(
            QStringLiteral("DELETE from suggested WHERE id = ?"), {keywordId},
            {WriteKind::Delete, what, 1, QStringLiteral("SELECT 0, keyword FROM suggested WHERE id=?"), {keywordId}});
    return write;
}

bool DBKeyword::writeKeywordById(const QString& sql, const SqlParams& values, qint64 keywordId, const QString& asks,
                                 const SqlParams& askValues)
{
    Operation operation(*this);
    const RowWrite write = writeRows(sql, values,
                                     {WriteKind::Change, QString(), 1,
                                      QStringLiteral("SELECT %1, keyword FROM suggested WHERE id=?").arg(asks),
                                      askValues + SqlParams{keywordId}});
    return finishIdWrite(operation, write);
}

void DBKeyword::CheckKeyword(qint64 keywordId, bool value)
{
    WhenFree([this, keywordId, value] {
        const int flag = MGlobals::BoolToInt(value);
        writeKeywordById(kSetExport, {flag, keywordId}, keywordId, QStringLiteral("export IS ?"), {flag});
    });
}

bool DBKeyword::IsChecked(qint64 keywordId, ReadAnswer* answer)
{
    const qint64 flag = firstInt64(QStringLiteral("SELECT export FROM suggested WHERE id=?"), {keywordId}, answer);
    return flag >= INT_MIN && flag <= INT_MAX && MGlobals::IntToBool(static_cast<int>(flag));
}

void DBKeyword::GetSelectedKeywordsForUrlID(qint64 urlId, QStringList& keywords, QList<qint64>& ids,
                                            const QString& condition)
{
    GetSelectedKeywordsForUrlID(urlId, keywords, ids, condition, {});
}

void DBKeyword::GetSelectedKeywordsForUrlID(qint64 urlId, QStringList& keywords, QList<qint64>& ids,
                                            const QString& condition, const SqlParams& conditionValues)
{
    appendTextsAndIds(organizerKeywordsSql(condition), SqlParams{urlId} + conditionValues, 1, 2, keywords, ids,
                      RowsCutShort::Keep);
}

bool DBKeyword::GetSelectedKeywordsForUrlIDAfter(qint64 urlId, qint64 afterId, int limit, QStringList& keywords,
                                                 QList<qint64>& ids, const QString& condition,
                                                 const SqlParams& conditionValues)
{
    // The site-and-flag index holds each site's rows in id order, so a step starts where the last
    // ended without reading the rows before it.
    const QString sql = organizerKeywordsSql(condition) + QStringLiteral(" AND id>? ORDER BY id LIMIT ?");
    // As the whole read does, a step that meets damage keeps the rows before it.
    return appendTextsAndIds(sql, SqlParams{urlId} + conditionValues + SqlParams{afterId, limit}, 1, 2, keywords, ids,
                             RowsCutShort::Keep);
}

bool DBKeyword::GetKeywordsForURLAfter(qint64 urlId, const QVariant& type, qint64 afterId, int limit,
                                       QStringList& keywords, QList<qint64>& ids)
{
    // The site-and-type index holds a type's rows in id order, so a step costs only its own rows,
    // however many keywords other sites have above the site's last id. A file without the type
    // column has all of a site's keywords as one type.
    std::unique_ptr<RecordSet> rows = m_typeColumn
        ? SQLSelect(
            QStringLiteral("SELECT keyword,id FROM suggested WHERE parentKeywordid=0 AND urlid=? AND keywordType IS ? "
                           "AND id>? ORDER BY id LIMIT ?"),
            {urlId, type, afterId, limit})
        : SQLSelect(
            QStringLiteral("SELECT keyword,id FROM suggested WHERE parentKeywordid=0 AND urlid=? AND id>? ORDER BY "
                           "id LIMIT ?"),
            {urlId, afterId, limit});
    if (!rows)
        return false;
    for (; !rows->atEnd(); rows->moveNext()) {
        keywords.append(rows->text(1));
        ids.append(rows->int64(2));
    }
    // The rows before a failure stay: the caller reads on from them.
    return ReadAllRows(*rows);
}

bool DBKeyword::NextKeywordTypeForURL(qint64 urlId, const QVariant& after, QVariant& next)
{
    next = QVariant();
    if (!m_typeColumn)
        return true;
    // NULL sorts first: the type after it is the lowest one there is.
    std::unique_ptr<RecordSet> rows = after.isNull()
        ? SQLSelect(QStringLiteral("SELECT keywordType FROM suggested WHERE parentKeywordid=0 AND urlid=? AND "
                                   "keywordType IS NOT NULL ORDER BY keywordType LIMIT 1"),
                    {urlId})
        : SQLSelect(QStringLiteral("SELECT keywordType FROM suggested WHERE parentKeywordid=0 AND urlid=? AND "
                                   "keywordType>? ORDER BY keywordType LIMIT 1"),
                    {urlId, after});
    if (!rows)
        return false;
    if (!rows->atEnd())
        next = rows->value(1);
    return ReadAllRows(*rows);
}

QString DBKeyword::ReadSelectedKeywordsForUrlID(qint64 urlId, const std::function<bool(QByteArrayView keyword)>& each)
{
    if (!LinksDb)
        return readFailure(21, QStringLiteral("no connection"));
    std::unique_ptr<RecordSet> rows = LinksDb->select(kSelectOrganizerKeywords, {urlId});
    if (!rows)
        return readFailure(LinksDb->errorCode(), LinksDb->errorMessage());
    for (; !rows->atEnd(); rows->moveNext()) {
        if (!each(rows->utf8(1)))
            return QString();
    }
    return rows->failed() ? readFailure(rows->errorCode(), rows->errorMessage()) : QString();
}

QString DBKeyword::ReadSelectedKeywordsForUrlID(qint64 urlId, QStringList& keywords)
{
    QStringList read;
    const QString why = ReadSelectedKeywordsForUrlID(urlId, [&read](QByteArrayView keyword) {
        read.append(QString::fromUtf8(keyword));
        return true;
    });
    // Rows cut short are no list to hand on: none of them is.
    if (why.isEmpty())
        keywords.append(read);
    return why;
}

bool DBKeyword::RemoveKeywordFromOrganizer(qint64 keywordId)
{
    return writeKeywordById(QStringLiteral("UPDATE suggested SET export=0 WHERE id = ?"), {keywordId}, keywordId,
                            QStringLiteral("export IS 0"), {});
}
