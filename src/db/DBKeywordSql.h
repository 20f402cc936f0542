#pragma once
// The statements that the project database's operations share between their source files.

#include <QString>

namespace DBKeywordSql {

inline const QString kDeleteChecksOfSite = QStringLiteral("DELETE FROM checked WHERE urlid=?");
inline const QString kDeleteChecksOfKeyword = QStringLiteral("DELETE FROM checked WHERE keywordid=?");
inline const QString kDeleteSite = QStringLiteral("DELETE from urls WHERE id = ?");
inline const QString kDeleteKeywordsOfSite = QStringLiteral("DELETE from suggested WHERE urlid =?");
inline const QString kDeleteRelatedOfKeyword = QStringLiteral("DELETE from suggested WHERE parentKeywordid =?");

// Every insert stores its row only under a parent the file holds: its values come from a SELECT
// whose WHERE looks the parent up by its primary key, so nothing is stored under the id of a site or
// a keyword another program deleted since it was listed (SQLite would give that id to the next row
// stored, with what was stored under it). A store that stored nothing reads its parent alone
// (kSiteOfStore, kKeywordOfStore, kMarkOfStore) to tell a parent gone from a row the file skipped
// (WriteReached).
//
// Where the file holds the site whose id is the statement's value number n.
inline QString siteHeld(int n)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM urls WHERE id=?%1)").arg(n);
}
// Where the file holds the keyword whose id is value number keyword, of the site value number site.
inline QString keywordOfSiteHeld(int keyword, int site)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM suggested WHERE id=?%1 AND urlid=?%2)").arg(keyword).arg(site);
}
// The same parents read alone: the site (its id bound), a keyword (its id, then its site's).
inline const QString kSiteOfStore = QStringLiteral("SELECT 1 WHERE ") + siteHeld(1);
inline const QString kKeywordOfStore = QStringLiteral("SELECT 1 WHERE ") + keywordOfSiteHeld(1, 2);
// A lookup mark (site, keyword): the site's page for the keyword 0, else one of its keywords.
inline const QString kMarkParentHeld = siteHeld(1) + QStringLiteral(" AND (?2=0 OR ") + keywordOfSiteHeld(2, 1)
    + QLatin1Char(')');
inline const QString kMarkOfStore = QStringLiteral("SELECT 1 WHERE ") + kMarkParentHeld;
inline const QString kInsertCheck = QStringLiteral("INSERT Into checked (urlid,keywordid) SELECT ?1,?2 WHERE ")
    + kMarkParentHeld;
// A related keyword (text, site, parent keyword) under a keyword of that site.
inline const QString kInsertRelated =
    QStringLiteral("INSERT into suggested (keyword,urlid,parentkeywordid) SELECT ?1,?2,?3 WHERE ")
    + keywordOfSiteHeld(3, 2);
// A top-level keyword (text, site, type), in the organizer or (the second) with the flag left NULL.
inline const QString kInsertOrganizerKeyword = QStringLiteral(
                                                   "INSERT into suggested (keyword,urlid,parentKeywordid,export,"
                                                   "keywordType) SELECT ?1,?2,0,1,?3 WHERE ")
    + siteHeld(2);
inline const QString kInsertKeyword = QStringLiteral(
                                          "INSERT into suggested (keyword,urlid,parentKeywordid,keywordType) SELECT "
                                          "?1,?2,0,?3 WHERE ")
    + siteHeld(2);
// An organizer keyword stored only when the site has no top-level keyword of that text. That test
// comes first, so a keyword the site holds (an import of a list it has) costs no look-up of the site.
inline const QString kInsertNewOrganizerKeyword = QStringLiteral(
                                                      "INSERT into suggested (keyword,urlid,parentKeywordid,export,"
                                                      "keywordType) SELECT ?1,?2,0,1,?3 WHERE NOT EXISTS (SELECT 1 "
                                                      "FROM suggested WHERE keyword=?1 AND urlid=?2 AND "
                                                      "parentKeywordid=0) AND ")
    + siteHeld(2);
inline const QString kSetExport = QStringLiteral("UPDATE suggested SET export = ? WHERE id=?");
inline const QString kSetKeyword = QStringLiteral("UPDATE suggested SET keyword=? WHERE id=?");
// A keyword the site still has, for the check of a deletion of its keywords (WriteReached).
inline const QString kHeldKeywordOfSite = QStringLiteral("SELECT 0, keyword FROM suggested WHERE urlid=? LIMIT 1");
// A top-level keyword of a site with that text, for the check of a store that stored no row.
inline const QString kHeldTopLevelKeyword = QStringLiteral(
    "SELECT 1, keyword FROM suggested WHERE keyword=? AND urlid=? AND parentKeywordid=0 LIMIT 1");
// Any keyword of a site with that text, top-level or related.
inline const QString kSelectKeywordOfSite = QStringLiteral("SELECT id FROM suggested WHERE keyword=? AND urlid=?");
inline const QString kSelectOrganizerKeywords = QStringLiteral("SELECT keyword,id FROM suggested WHERE export=1 AND urlid=?");

// Whether two texts differ in letter case at most.
inline bool sameLetters(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace DBKeywordSql
