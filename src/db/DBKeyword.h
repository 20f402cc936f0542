#pragma once
// The project database: sites (`urls`), their keywords and related keywords (`suggested`) and the
// lookup marks (`checked`) that record which site pages and keywords were looked up on the web.
//
// Keyword types: 0 from term extraction, 1 the page's meta keywords, 30 typed or imported by the
// user; NULL (rows from before the column existed) reads as 0. The export flag 1 makes a keyword
// an organizer keyword; 0 and NULL mean not.
//
// Every write commits on its own unless said otherwise; an operation of several statements
// either keeps all of its changes or none. Reads that fail give their empty result silently; each
// look-up takes an answer too, which tells the file's "none" from a read that could not answer
// now (another program's lock), so that a caller never takes the one for the other.

#include "db/ShownRow.h"
#include "db/VelmoraDB.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class DBKeyword : public VelmoraDB {
public:
    enum KeywordType { kContent = 0, kMetaTag = 1, kCustom = 30 };

    // What a write of many keywords tells of those the file refused: the first (as given), how
    // many were, and the database's words for the first. The work says it with what it kept
    // (refusalText), once the file is free; given none, a write of many says the database's words.
    struct Refusals {
        QString first;
        qsizetype count = 0;
        QString reason;
        // The site the keywords were for is no longer in the file (deleted by another program
        // since it was listed): nothing was stored, and the work ended there.
        bool siteGone = false;
        // What was refused: sites, else keywords.
        bool sites = false;
        void add(const QString& keyword)
        {
            if (count++ == 0)
                first = keyword;
        }
    };
    // A work's message when the file refused some of its keywords: what was kept (done, "%1 of %2
    // keywords were imported", given kept of total), then which was refused and that it was
    // skipped or (stopped) that the work stopped there, then the database's words.
    static QString refusalText(const QString& done, qsizetype kept, qsizetype total, const Refusals& refused,
                               bool stopped = false);
    // The same with what was kept told already (done).
    static QString refusalText(const QString& done, const Refusals& refused, bool stopped = false);
    // A count as the messages write it: 50,000.
    static QString countText(qsizetype count);
    // A command of many writes that answers once: write(item) keeps it, passes it (not a refusal:
    // the site has it already) or was refused by the file (refused, or skipped by a rule of the
    // file), its words told by the database. With more than one item those words are held, and the
    // answer is one text: done ("%1 of %2 sites were added", given kept of all) with the first
    // refused and its words (refusalText; sites or keywords). Empty when none was refused, or when
    // the one item's words were told as they came. An item refused by another program's lock
    // (held past the wait, or the wait given up) ends the command there, with no further write or
    // wait: the answer then says what was kept and that the file was in use (kStoppedFileInUse),
    // not that the rest were refused.
    enum class EachWrite { Kept, Passed, Refused };
    QString WriteEach(const QStringList& items, const QString& done, bool sites,
                      const std::function<EachWrite(const QString& item)>& write);
    // Ends the answer of a command of many that another program's lock stopped (%1 the file).
    static QString kStoppedFileInUse();

    DBKeyword() = default;
    ~DBKeyword() override;

    using cDB::NewDB;
    // Opens or creates the project file; an opened file gains what newer versions expect
    // (the keyword type column, the lookup indexes) whatever version it records.
    void NewDB(const QString& name, const QString& folder) override;

    // Sites ------------------------------------------------------------------------------------
    void GetURLS(QStringList& urls, QList<qint64>& ids) override;
    void GetUrls(QStringList& urls, QList<qint64>& ids) { GetURLS(urls, ids); }
    // The new site id, or 0.
    qint64 AddURL(const QString& url) override;
    // The site id, or -1.
    qint64 HasUrl(const QString& url, ReadAnswer* answer = nullptr);
    bool EditURL(qint64 urlId, const QString& url);
    QString GetURLForId(qint64 urlId, ReadAnswer* answer = nullptr);
    // Removes the site with its keywords and lookup marks.
    bool RemoveURL(qint64 urlId);
    bool DeleteURL(qint64 urlId);
    // Removes every keyword and lookup mark of the site; the site stays.
    bool RemoveKeywordsForURL(qint64 urlId);
    qint64 GetAllKeywordCountForURL(qint64 urlId, ReadAnswer* answer = nullptr);
    qint64 GetKeywordCountForURL(qint64 urlId, ReadAnswer* answer = nullptr);
    // The same for the keywords whose ids lie above afterId and up to upToId: a long site counted
    // a range of ids at a time. The site is asked for as its row shows it (ShownRow::site): a site
    // another program stored under a deleted site's id is not counted for it, and the answer is
    // kSiteNotAsShown. -1 when the read failed.
    static constexpr qint64 kSiteNotAsShown = -2;
    qint64 GetKeywordCountForURL(const ShownRow& site, qint64 afterId, qint64 upToId);
    // The highest keyword id there is, 0 when there are none; -1 when the read failed.
    qint64 GetLastKeywordId();

    // Keywords ---------------------------------------------------------------------------------
    // Every store under a site takes the site as the window shows it (ShownRow::site: its id and
    // its address) and stores only where the file still holds that site: SQLite gives a deleted
    // site's id to the next site stored, which its id alone would reach.
    // What an add of one keyword did: stored it; found the site has it already; found the site no
    // longer in the file as shown (deleted or replaced since it was listed: nothing is stored, and
    // nothing is said: the caller tells the site gone); or failed (told).
    enum class AddResult { Added, Exists, SiteGone, Failed };
    // Stores the trimmed keyword as a top-level keyword of the site. False when the site already
    // has it (keywordId is then the stored row's id), when the site is gone, or when the insert
    // failed; *result, when given, tells which.
    bool AddKeyword(const QString& keyword, const ShownRow& site, qint64& keywordId, bool exportFlag, int keywordType,
                    AddResult* result = nullptr);
    // Adds a top-level organizer keyword of the given type under the first of nameFor(0),
    // nameFor(1), ... (each trimmed) that names no keyword of the site, top-level or related.
    // The search and the insert are one operation, which takes the file's write lock first, so
    // the name found is still free when it is stored. Added, or SiteGone or Failed (told) with
    // nothing stored.
    AddResult AddKeywordUnderFreeName(const std::function<QString(int n)>& nameFor, const ShownRow& site,
                                      int keywordType, QString& name, qint64& keywordId);
    // A copy of each keyword as a new organizer keyword named as above from its text + " copy",
    // then + " copy 1", " copy 2" and so on, in one unit of work in which each copy is a step of
    // its own: a copy the database refuses is skipped, the others are kept, and the refusal is
    // told once (in refused, when given: the refused copies by name). names and ids gain the
    // copies stored, in order. False when the unit could not begin or was not kept, or was
    // abandoned, or the site is gone (refused->siteGone), with nothing stored. progress and
    // commitWait as for AddOrganizerKeywords.
    bool AddKeywordCopies(const QStringList& keywords, const ShownRow& site, QStringList& names, QList<qint64>& ids,
                          const std::function<bool(qsizetype)>& progress = {},
                          const SQLiteDatabase::CommitWait& commitWait = {}, Refusals* refused = nullptr);
    // Writes from a list row (ShownRow: a keyword or a site, its id and the text it showed), in
    // every window, go through these: SQLite gives a deleted row's id to the next row stored, so
    // the id alone may name another. Each writes only where the row of that id still shows so
    // (ShownRow::matchSql), looked at inside the write's own operation, after the file's write
    // lock is taken, and answers Gone, with nothing written, where it doesn't; Failed after the
    // database has told why (or another program's lock refused the write, told as such);
    // Skipped where the file took the write without an error but a rule of its own skipped it
    // (WriteReached, told): nothing of the write is kept, and the row is as the file holds it.
    enum class RowWrite { Written, Gone, Failed, Skipped };
    // Whether the row's keyword or site is still there (Written), a read: Failed when the file
    // could not answer now (another program's lock) or the read failed, never taken for Gone.
    RowWrite ShownRowIsThere(const ShownRow& row);
    // The writes that delete a keyword's related keywords hand the caller, when it asks
    // (relatedDeleted), those they deleted, as rows of their site, read inside the write's own
    // operation: what the other windows are told is what went, also where the write waited for
    // another program's lock. Meaningful only where the answer is Written.
    // Renames a keyword row's keyword as EditKeyword does, or (dropRelated) as RenameKeyword does.
    RowWrite RenameListedKeyword(const ShownRow& row, const QString& keyword, bool dropRelated = false,
                                 QList<ShownRow>* relatedDeleted = nullptr);
    // Removes a keyword row's keyword as RemoveKeyword does.
    RowWrite RemoveListedKeyword(const ShownRow& row, QList<ShownRow>* relatedDeleted = nullptr);
    RowWrite RemoveListedKeywordFromOrganizer(const ShownRow& row);
    // Takes many listed keywords out of the organizer, each as RemoveListedKeywordFromOrganizer
    // does, in the order given, in one unit of work, a piece of rows a statement. The first
    // keyword the database refuses ends it: those before it are out, it and those after it are
    // as they were (refused, with the database's words in reason, for the caller to tell). One the
    // file skips without an error stays as it is, and the others go on (its place in skipped, the
    // words of the first in skippedReason).
    // handled: how many were handled (out, gone or skipped: their places in gone and skipped). progress and
    // commitWait as for AddOrganizerKeywords. False, with nothing stored, when abandoned, when
    // the unit could not begin or was not kept, or when a failure lost it.
    struct ListedRemoval {
        qsizetype handled = 0;
        QList<qsizetype> gone;
        QList<qsizetype> skipped;
        // The keyword at handled was refused; reason: the database's words for it.
        bool refused = false;
        QString reason;
        // The words that tell the first skipped.
        QString skippedReason;
    };
    bool RemoveListedKeywordsFromOrganizer(const QList<ShownRow>& rows, ListedRemoval& result,
                                           const std::function<bool(qsizetype)>& progress = {},
                                           const SQLiteDatabase::CommitWait& commitWait = {});
    // Sets or clears the export flag as CheckKeyword does, where the keyword still shows so; a row
    // whose keyword is gone changes nothing.
    // While a unit of work waits for the event loop, the write waits until the unit has ended;
    // done, when given, hears its answer then, or at once.
    void CheckListedKeyword(const ShownRow& row, bool value, const std::function<void(RowWrite)>& done = {});
    // Forgets the row's keyword's related keywords and lookup marks, so they are looked up anew.
    RowWrite ForgetListedKeywordsRelated(const ShownRow& row, QList<ShownRow>* relatedDeleted = nullptr);
    // A related reply for the row's keyword: marks the keyword as looked up and stores the related
    // keywords, all or nothing, looking at the keyword inside the store's own operation: one no
    // longer as the row showed it gets nothing (Gone) and is not marked. The answer, or none
    // while a unit of work waits for the event loop: the store then waits until the unit has
    // ended, and later hears its answer.
    std::optional<RowWrite> StoreRelatedKeywords(const ShownRow& site, const ShownRow& row, const QStringList& keywords,
                                                 const std::function<void(RowWrite)>& later);
    // A site row's rename as EditURL does, and its removal with its keywords and lookup marks as
    // RemoveURL does.
    RowWrite RenameListedSite(const ShownRow& row, const QString& url);
    RowWrite RemoveListedSite(const ShownRow& row);
    // A site row's lookup marks, so its page and keywords are looked up anew, and (withKeywords)
    // every keyword of it first, as RemoveKeywordsForURL does; all or nothing, and only where the
    // site still shows so.
    RowWrite ForgetListedSitesLookUps(const ShownRow& row, bool withKeywords);
    // Renames each keyword row's keyword to change(its stored text) (a NULL as ""), in one unit of
    // work: every one is renamed and loses its lookup marks, or none is. Rows whose keyword is no
    // longer as they show are not touched, nor are the lookup marks of their ids, and are appended
    // to gone, in order. change runs inside SQLite's statements and must not touch the database.
    // progress, when given, hears now and then how many rows were handled; its false abandons the
    // change. False when abandoned, and when a write failed, with gone unchanged: the database's
    // error is told once the unit is undone or, given refused, handed over with the keyword (as
    // its row shows it) whose change the file refused, for the caller to tell. commitWait as for
    // AddOrganizerKeywords. site, when given, is the site row the rows were listed for: looked at
    // under the unit's lock, one no longer as it showed (another site may have its id) changes
    // nothing, and the answer is false with refused->siteGone, for the caller to tell.
    bool EditListedKeywords(const QList<ShownRow>& rows, const std::function<QString(const QString&)>& change,
                            QList<ShownRow>& gone, const std::function<bool(qsizetype)>& progress = {},
                            const SQLiteDatabase::CommitWait& commitWait = {}, Refusals* refused = nullptr,
                            const ShownRow* site = nullptr);
    // What a window says when a row's site is gone, with the row's text.
    static QString kSiteGone();
    // What a window says, with the row's text, when a row's keyword is gone (Gone above), and
    // with their number when several rows' keywords are.
    static QString kKeywordGone();
    static QString kKeywordsGone();
    // Of these, the text for the rows' keywords gone (their texts); empty when none is.
    static QString keywordsGoneText(const QStringList& keywords);
    // Adds each keyword as AddKeyword does, with one commit; newIds gains the ids of the rows added.
    // It never stops early: a keyword the file refuses is skipped, undone alone, and the others
    // are still stored; the refusal is told once (see below), or, given refused, handed to the
    // caller to tell (Refusals).
    void AddKeywords(const QStringList& keywords, const ShownRow& site, QList<qint64>& newIds, bool exportFlag,
                     int keywordType);
    // The same; newKeywords gains the text stored (trimmed) of each row added, beside its id. False
    // when an insert failed; the other rows are kept and listed all the same, unless the failure
    // made SQLite roll the transaction back (a full disk): then none is stored and none listed.
    // False too, with none stored, when the site is no longer in the file (refused->siteGone).
    bool AddKeywords(const QStringList& keywords, const ShownRow& site, QList<qint64>& newIds, QStringList& newKeywords,
                     bool exportFlag, int keywordType, Refusals* refused = nullptr);
    // The keywords of an import into the site's organizer, in one unit of work, new ones getting
    // their ids in the keywords' order. Each keyword is stored trimmed as a new organizer keyword
    // of the given type; an empty one, and one the site has as a top-level keyword already (in
    // the organizer or not, or earlier in the list), is skipped. A keyword the file refuses is
    // skipped too, undone alone, the refusal told once (or handed over in refused, the keywords as
    // given); the others are kept. texts gains each
    // keyword stored, as it was given (untrimmed), and ids its id, in order. progress, when given,
    // hears now and then how many keywords were handled; its false abandons the import. False,
    // with nothing stored, after such a cancel, when the unit could not begin or was not kept
    // (the database has shown why), and when the site is no longer in the file (refused->siteGone,
    // told by the caller).
    // commitWait, when given, runs the event loop while the commit runs off this thread (see
    // FinishUnit).
    bool AddOrganizerKeywords(const QStringList& keywords, const ShownRow& site, int keywordType, QStringList& texts,
                              QList<qint64>& ids, const std::function<bool(qsizetype)>& progress = {},
                              const SQLiteDatabase::CommitWait& commitWait = {}, Refusals* refused = nullptr);
    // The site's top-level keywords ordered by type. Rows cut short by a damaged page are kept, as
    // for the sites and the organizer keywords: a list stops where the damage is.
    void GetKeywordsForURL(qint64 urlId, QStringList& keywords, QList<qint64>& ids, QList<int>& types);
    bool HasKeywordForURLid(const QString& keyword, qint64 urlId) override;
    bool HasKeywordForURLid(const QString& keyword, qint64 urlId, ReadAnswer* answer);
    qint64 GetKeywordId(const QString& keyword, ReadAnswer* answer = nullptr);
    QString GetKeywordForId(qint64 keywordId, ReadAnswer* answer = nullptr);
    // Renames the keyword; it counts as not looked up afterwards, unless only its letter case
    // changed.
    bool EditKeyword(qint64 keywordId, const QString& keyword);
    // Renames the keyword and removes its related keywords and lookup marks, all or nothing, so
    // its related keywords are looked up again for the new text; a change of letter case alone
    // keeps them.
    bool RenameKeyword(qint64 keywordId, const QString& keyword);
    // Removes the keyword, its related keywords and its lookup marks.
    bool RemoveKeyword(qint64 keywordId);
    // Sets (true) or clears (false) the export flag.
    void CheckKeyword(qint64 keywordId, bool value);
    bool IsChecked(qint64 keywordId, ReadAnswer* answer = nullptr);
    // The site's organizer keywords; condition, when given, is SQL that the caller wrote (values in
    // it quoted with StringUtils::SQLify) and is added as " AND (condition)".
    void GetSelectedKeywordsForUrlID(qint64 urlId, QStringList& keywords, QList<qint64>& ids,
                                     const QString& condition);
    // The same with values bound to the condition's "?" placeholders, in order.
    void GetSelectedKeywordsForUrlID(qint64 urlId, QStringList& keywords, QList<qint64>& ids,
                                     const QString& condition, const SqlParams& conditionValues);
    // The site's organizer keywords, under the condition as above, whose ids are above afterId, in
    // the order of their ids, at most limit of them: a long list read in steps, each step a
    // statement of its own, so no read stays open between them. False when the read failed.
    bool GetSelectedKeywordsForUrlIDAfter(qint64 urlId, qint64 afterId, int limit, QStringList& keywords,
                                          QList<qint64>& ids, const QString& condition = QString(),
                                          const SqlParams& conditionValues = {});
    // The site's top-level keywords of one type (a null type: those without one), above afterId,
    // in the order of the ids, at most limit of them: GetKeywordsForURL's rows read in steps, type
    // by type. False when the read failed; the rows read before the failure are appended. In a
    // file without the type column every keyword is of the null type.
    bool GetKeywordsForURLAfter(qint64 urlId, const QVariant& type, qint64 afterId, int limit, QStringList& keywords,
                                QList<qint64>& ids);
    // The lowest type above after (above a null type: the lowest there is) that the site's
    // top-level keywords have; null when there is none. False when the read failed.
    bool NextKeywordTypeForURL(qint64 urlId, const QVariant& after, QVariant& next);
    // Hands the site's organizer keywords, as GetSelectedKeywordsForUrlID lists them without a
    // condition, to each one by one as they are read, so no list of them is held: the text the
    // lists show (UTF-8), valid during the call. each's false stops the reading. The answer is
    // empty when every row was read (or each stopped), else why the rows could not all be read,
    // which the caller shows: nothing is shown here.
    QString ReadSelectedKeywordsForUrlID(qint64 urlId, const std::function<bool(QByteArrayView keyword)>& each);
    // The same, gathered for handing on whole (an export): keywords gains every one when the answer
    // is empty, else none, and the answer says why (a damaged page, another program's lock).
    QString ReadSelectedKeywordsForUrlID(qint64 urlId, QStringList& keywords);
    bool RemoveKeywordFromOrganizer(qint64 keywordId);

    // Related keywords and lookup marks. A parent id must name a stored keyword: ids of 0 and
    // below are refused.
    void AddRelatedKeywords(const QStringList& keywords, qint64 parentId, const ShownRow& site);
    // Marks the keyword as looked up and stores its related keywords, all or nothing; false (and
    // nothing written) when the keyword no longer exists, a write failed or a rule of the file
    // skipped one (told). While a unit of work
    // waits for the event loop, it waits until the unit has ended and answers true.
    bool StoreRelatedKeywords(const ShownRow& site, qint64 parentId, const QStringList& keywords);
    // One related keyword; left to the next commit.
    void AddRelatedKeyword(const QString& keyword, qint64 parentId, const ShownRow& site);
    void AddRelatedKeyword(const QString& keyword, qint64 parentId, const QString& url);
    // Appends the related keywords; answers the keyword array's last index afterwards (-1 when
    // empty), or 0 when the read failed.
    int GetRelatedKeywordsForKeyword(qint64 parentId, QStringList& keywords, QList<qint64>& ids);
    int GetRelatedKeywordsForKeyword(const QString& keyword, QStringList& keywords);
    // The first related keyword of parentId with that text, or 0.
    qint64 GetKeywordIdForRelatedKeyword(qint64 parentId, const QString& keyword, ReadAnswer* answer = nullptr);
    bool RemoveRelatedKeywordsForId(qint64 parentId);
    // keywordId 0 marks the site's page as analysed. While a unit of work waits for the event
    // loop, it waits until the unit has ended (and answers true). False when the mark was not
    // stored: refused, or skipped by a rule of the file (told, kMarkSkipped).
    bool AddCheckedKeyword(const ShownRow& site, qint64 keywordId);
    bool HasURLBeenChecked(qint64 urlId, ReadAnswer* answer = nullptr);
    bool HasKeywordBeenChecked(qint64 keywordId, ReadAnswer* answer = nullptr);
    // Left to the next commit. A mark the file keeps is told (kMarkKept).
    void RemoveCheckForKeywordId(qint64 keywordId);
    void RemoveCheckedForURLid(qint64 urlId);
    // What the user reads, with the site's URL or the keyword's text, when a rule of the file
    // skipped the storing of a lookup mark (nothing of the look-up is kept), or its deletion.
    static QString kMarkSkipped();
    static QString kMarkKept();

    // Adds the keywordType column when the file lacks it; left to the next commit.
    void AddVersion11DBChanges();

protected:
    void CreateTables() override { Event_CreateTables(); }
    // A table of the file without a column that the operations read or write.
    QString schemaDamage() override;
    bool knowsItsSchema() const override { return true; }
    void VersionUpdated() override { Event_VersionUpdated(); }
    void SetFileType() override { Event_SetFileType(); }

    void Event_CreateTables();
    void Event_SetFileType();
    void Event_VersionUpdated();

private:
    AddResult addKeywordRow(const QString& trimmed, const ShownRow& site, qint64& keywordId, bool exportFlag,
                            int keywordType);
    // Marks parentId as looked up and stores its related keywords, inside an operation of its own,
    // where row (when given) still shows, else where parentId names a keyword.
    RowWrite storeRelated(const ShownRow& site, qint64 parentId, const QStringList& keywords, const ShownRow* row);
    // Whether the row's keyword or site still shows as the row does (Written: go on), with its
    // stored text; inside the caller's operation.
    RowWrite shownRowStands(const ShownRow& row, QString& text);
    // A one-statement write (sql + " WHERE " + the row's match) from a row, committed; asks is the
    // SQL (with askValues) true of the row once it holds what the write asked (WriteReached): Gone
    // when the row is not there.
    RowWrite writeShownRow(const QString& sql, const SqlParams& values, const ShownRow& row, const QString& asks,
                           const SqlParams& askValues);
    // Ends a row's write whose row was found inside operation: kept when written, else undone.
    RowWrite finishRowWrite(Operation& operation, RowWrite write);
    // Ends a write by id inside operation: kept when written or when the id names no row, else undone.
    bool finishIdWrite(Operation& operation, RowWrite write);
    // One statement, then what it did told by the file (WriteReached): Failed when it failed.
    RowWrite writeRows(const QString& sql, const SqlParams& values, const WriteAsked& asked);
    // What the store of one row (what: its text) asks of the file: the row under the site shown,
    // or under the keyword keywordId of that site. Gone: that parent is not there.
    static WriteAsked storeUnderSite(const QString& what, const ShownRow& site);
    static WriteAsked storeUnderKeyword(const QString& what, qint64 keywordId, const ShownRow& site);
    // The same for one keyword by its id, committed: true also where the id names no keyword.
    bool writeKeywordById(const QString& sql, const SqlParams& values, qint64 keywordId, const QString& asks,
                          const SqlParams& askValues);
    // The keyword's rows: its related keywords, itself (what: its text as the user knows it) and
    // its lookup marks; inside the caller's operation. Gone when the keyword is not there.
    // relatedDeleted as for removeRelatedRows.
    RowWrite removeKeywordRows(qint64 keywordId, const QString& what, QList<ShownRow>* relatedDeleted = nullptr);
    // The keyword's related keywords; inside the caller's operation. deleted, when given, gains
    // them (read before the deletion, under the operation's lock) where they went: Written.
    RowWrite removeRelatedRows(qint64 keywordId, QList<ShownRow>* deleted = nullptr);
    // A lookup mark (keywordId 0: the site's page), inside the caller's operation; what names it
    // (empty: read from the file, only when the file skipped it). Gone: its site or keyword is not
    // there.
    RowWrite storeMark(const ShownRow& site, qint64 keywordId, const QString& what);
    // The lookup marks of a site (ofSite) or of a keyword, inside the caller's operation; what as
    // for storeMark.
    RowWrite removeMarks(bool ofSite, qint64 id, const QString& what);
    bool removeSite(qint64 urlId, const QString& deleteKeywords, const QString& deleteSite);
    // The site's keywords, lookup marks and itself (what: its URL as the user knows it); inside
    // the caller's operation. Gone when the site is not there.
    RowWrite removeSiteRows(qint64 urlId, const QString& deleteKeywords, const QString& deleteSite,
                            const QString& what);
    bool execute(const QString& sql, const SqlParams& params);
    // The keyword's new text, inside the caller's operation; its lookup marks go unless keepMarks
    // (a rename of letter case alone, whose marks still answer for the text). what: its text as
    // the user knows it. Gone when the keyword is not there.
    RowWrite renameKeyword(qint64 keywordId, const QString& keyword, bool keepMarks, const QString& what);
    // Tells progress, when there is one, that done keywords are handled, while an open unit waits
    // for the event loop: false when its answer abandons the work.
    bool report(const std::function<bool(qsizetype)>& progress, qsizetype done);
    // The same, but only every so many keywords after the first.
    bool reportNowAndThen(const std::function<bool(qsizetype)>& progress, qsizetype done);
    // The first field of the first row (0, empty, false when none); answer, when given, hears
    // whether the file answered (rows, none) or not (not now, failed).
    qint64 firstInt64(const QString& sql, const SqlParams& params, ReadAnswer* answer = nullptr);
    // The first column of the first row, read to its end; -1 when the read failed.
    qint64 firstInt64OrFailed(const QString& sql, const SqlParams& params);
    QString firstText(const QString& sql, const SqlParams& params, ReadAnswer* answer = nullptr);
    bool hasRows(const QString& sql, const SqlParams& params, ReadAnswer* answer = nullptr);
    // True when the file has every table, column and index the operations expect.
    bool schemaComplete();
    // Makes the tables and the column the file lacks, each statement checked; false at the first
    // that fails. Left to the caller's commit.
    bool completeSchema();
    // The lookup indexes the file lacks; left to the caller's commit.
    void addIndexes();
    // The names of the file's tables and indexes.
    QStringList schemaNames();

    // Whether the file has the keyword type column: one opened read-only may be from before it.
    bool m_typeColumn = true;
};
