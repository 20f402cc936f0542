#pragma once
// The rank-checking product's database: its sites (`urls`) and their keywords (`keywords`).
// The project database class builds on it.

#include "db/ShownRow.h"
#include "db/cDB.h"

#include <QList>
#include <QStringList>

#include <optional>

class VelmoraDB : public cDB {
public:
    // Appends every site: URL (second column) and id (first column).
    virtual void GetURLS(QStringList& urls, QList<qint64>& ids);
    // The new site's id, or -1 (the insert is rolled back).
    virtual qint64 AddURL(const QString& url);
    // The new keyword's id, or -1 (the insert is rolled back).
    virtual qint64 AddKeywordForURL(const QString& keyword, qint64 urlId);
    // Appends the site's keywords, only those containing filter when it is not empty (SQLite's
    // LIKE: its own % and _ keep their meaning). False, with none appended, when they could not all
    // be read (a damaged page, a file without the table): no part passes for the whole.
    virtual bool GetkeywordsForURL(qint64 urlId, QStringList& keywords, QList<qint64>& ids, const QString& filter);
    virtual bool HasKeywordForURLid(const QString& keyword, qint64 urlId);
    // The keywords (and their ids) of the site as a list showed it (ShownRow::site: its id and
    // URL), read in one statement with the site, so they are the keywords of that site as the file
    // holds it now. Rows: it is there, its keywords appended (none when it has none). None: the
    // file no longer holds that URL under that id (the site was deleted or renamed, or SQLite gave
    // its id to another site), nothing appended. NotNow (another program's lock) or Failed (a
    // damaged page, a file without the table, told as the read met it): nothing appended.
    ReadAnswer GetkeywordsForListedURL(const ShownRow& site, QStringList& keywords, QList<qint64>& ids);
    // What an export of keywords did, for the user: the keywords added, those tried (added,
    // skipped and the one refused), those the file took without an error but skipped (the first
    // named, with the words that tell it), and the one whose insert failed and stopped the work,
    // with what the site it stopped at received before it.
    struct ExportReport {
        qsizetype added = 0;
        qsizetype tried = 0;
        qsizetype skipped = 0;
        QString firstSkipped;
        QString skippedWords;
        QString refused;
        qsizetype addedAtStop = 0;
        // The places, among the sites given, of those no longer in the file (deleted since they
        // were listed): nothing was added to them.
        QList<qsizetype> goneSites;
        bool complete() const { return skipped == 0 && refused.isEmpty() && goneSites.isEmpty(); }
    };
    // Adds, in order, every keyword the site doesn't have yet; false at the first failed insert,
    // after the database's error box. Whether a keyword is there already is the file's to say:
    // it counts as there when the file's keyword column compares it equal (its own affinity and
    // collation: letter case ignored where the column ignores it) to one of the site's keywords,
    // or to one added before it. The site's keywords are read once and the inserts committed
    // together, so a long list costs one pass; the keywords inserted before a failure stay, as
    // if each had been committed alone.
    virtual bool AddKeywordsForURL(const QStringList& keywords, qint64 urlId);
    // The same for each site in turn, in order, in one unit of work: where another program's lock
    // refuses it, nothing is stored at all. At a failed insert the sites after it are not tried,
    // and what was added before it stays. A keyword the file takes without an error but skips
    // (WriteReached) is passed, the others still added, and the answer is false. Each site is
    // looked for inside the unit before its keywords are added, by its id and its URL as listed
    // (urls, beside urlIds; none given: by its id alone): one no longer in the file so gets
    // nothing (SQLite gives a deleted site's id to the next site stored), the others go on, and
    // the answer is false. sitesDone, when given, hears how many sites were served to their end
    // (a site gone passed); report, what was added and what not.
    bool AddKeywordsForURLs(const QStringList& keywords, const QList<qint64>& urlIds, const QStringList& urls,
                            qsizetype* sitesDone = nullptr, ExportReport* report = nullptr);
    // A new site, as AddURL adds it, with the keywords as AddKeywordsForURL adds them, in one unit
    // of work: its id, or -1 when it could not be added (nothing is stored then). keywordsAdded
    // tells whether every keyword was; the site and the keywords before a failed one stay.
    qint64 AddURLWithKeywords(const QString& url, const QStringList& keywords, bool& keywordsAdded,
                              ExportReport* report = nullptr);

protected:
    // What a list read keeps of rows that stopped at one that could not be read: the list of
    // another product's file is taken whole or not at all (its sites and keywords are compared
    // against), while the project file's lists show what can be read of a file that takes no
    // more writes (found damaged).
    enum class RowsCutShort { Drop, Keep };
    // Selects and appends each row's text and id (fields counted from 1); false when the read
    // failed, which appends nothing, or only the rows before the failure when told to keep them.
    bool appendTextsAndIds(const QString& sql, const SqlParams& params, int textField, int idField, QStringList& texts,
                           QList<qint64>& ids, RowsCutShort cutShort = RowsCutShort::Drop);
    // The one look-up of a site as a list showed it: its id, and its URL (the second column, as
    // GetURLS reads it) unless none is given, answered as GetkeywordsForListedURL answers; given
    // keywords and ids, the site's keywords are read with it, in the same statement.
    ReadAnswer listedSite(qint64 urlId, const std::optional<QString>& url, QStringList* keywords = nullptr,
                          QList<qint64>* ids = nullptr);
    // Runs one insert of what; its new row id, or -1 after rolling back (a row the file skipped
    // told as RowStored tells it).
    qint64 insertOrRollBack(const QString& sql, const SqlParams& params, const QString& what);

private:
    // Inside an export's unit: how the file compares keywords, made ready for the sites (false
    // when it can't, told), then a site's missing keywords added, then what was made dropped.
    bool prepareKeywordComparison();
    bool addMissingKeywords(const QStringList& keywords, qint64 urlId, ExportReport& report, ErrorsHeld& held);
    // One keyword into the site; false when its insert failed (the work stops there).
    bool addKeyword(const QString& keyword, qint64 urlId, ExportReport& report, ErrorsHeld& held);
    void endKeywordComparison();

    // The file's keyword column compares its texts exactly: the site's keywords are compared in
    // memory. Otherwise they go into a temporary table whose column compares as the file's does.
    bool m_keywordsCompareExactly = true;
};
