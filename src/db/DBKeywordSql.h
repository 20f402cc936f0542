#pragma once
// The statements that the project database's operations share between their source files.

#include "db/ShownRow.h"

#include <QString>

namespace DBKeywordSql {

inline const QString kDeleteChecksOfSite = QStringLiteral("DELETE FROM checked WHERE urlid=?");
inline const QString kDeleteChecksOfKeyword = QStringLiteral("DELETE FROM checked WHERE keywordid=?");
inline const QString kDeleteSite = QStringLiteral("DELETE from urls WHERE id = ?");
inline const QString kDeleteKeywordsOfSite = QStringLiteral("DELETE from suggested WHERE urlid =?");
inline const QString kDeleteRelatedOfKeyword = QStringLiteral("DELETE from suggested WHERE parentKeywordid =?");

// Every insert stores its row only under a parent the file holds: its values come from a SELECT
// whose WHERE looks the parent up, so nothing is stored under a site or a keyword another program
// deleted since it was listed. A site is asked for as the window shows it, by its id and its
// address (ShownRow): SQLite gives a deleted site's id to the next site stored, which the id alone
// would reach. A store that stored nothing reads its parent alone (kSiteOfStore, kKeywordOfStore,
// kMarkOfStore) to tell a parent gone from a row the file skipped (WriteReached).
//
// Where the file holds the site shown whose values (ShownRow::values(), three of them) are bound
// from the statement's value number n on.
inline QString siteHeld(int n)
{
    const auto value = [n](int i) { return QStringLiteral("?%1").arg(n + i); };
    return QStringLiteral("EXISTS (SELECT 1 FROM urls WHERE %1)")
        .arg(ShownRow::matchSql(ShownRow::Kind::Site, QString(), value(0), value(1), value(2), QString()));
}
// Where the file holds the keyword whose id is value number keyword, of the site whose id is value
// number site.
inline QString keywordOfSiteHeld(int keyword, int site)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM suggested WHERE id=?%1 AND urlid=?%2)").arg(keyword).arg(site);
}
// The values of a store: its own (text) first, the site shown's next (from ?2 on), then the rest
// (from ?5 on).
inline SqlParams storeValues(const QVariant& text, const ShownRow& site, const SqlParams& rest)
{
    return SqlParams{text} + site.values() + rest;
}
// The same parents read alone: the site shown (its values bound), a keyword of it (the site's
// values, then the keyword's id).
inline const QString kSiteOfStore = QStringLiteral("SELECT 1 WHERE ") + siteHeld(1);
inline const QString kKeywordOfStore = QStringLiteral("SELECT 1 WHERE ") + keywordOfSiteHeld(4, 1)
    + QStringLiteral(" AND ") + siteHeld(1);
// A lookup mark (the site shown, keyword): the site's page for the keyword 0, else one of its
// keywords.
inline const QString kMarkParentHeld = siteHeld(1) + QStringLiteral(" AND (?4=0 OR ") + keywordOfSiteHeld(4, 1)
    + QLatin1Char(')');
inline const QString kMarkOfStore = QStringLiteral("SELECT 1 WHERE ") + kMarkParentHeld;
inline const QString kInsertCheck = QStringLiteral("INSERT Into checked (urlid,keywordid) SELECT ?1,?4 WHERE ")
    + kMarkParentHeld;
// A related keyword (text, the site shown, parent keyword) under a keyword of that site.
inline const QString kInsertRelated =
    QStringLiteral("INSERT into suggested (keyword,urlid,parentkeywordid) SELECT ?1,?2,?5 WHERE ")
    + keywordOfSiteHeld(5, 2) + QStringLiteral(" AND ") + siteHeld(2);
// A top-level keyword (text, the site shown, type), in the organizer or (the second) with the flag
// left NULL.
inline const QString kInsertOrganizerKeyword = QStringLiteral(
                                                   "INSERT into suggested (keyword,urlid,parentKeywordid,export,"
                                                   "keywordType) SELECT ?1,?2,0,1,?5 WHERE ")
    + siteHeld(2);
inline const QString kInsertKeyword = QStringLiteral(
                                          "INSERT into suggested (keyword,urlid,parentKeywordid,keywordType) SELECT "
                                          "?1,?2,0,?5 WHERE ")
    + siteHeld(2);
// An organizer keyword stored only when the site has no top-level keyword of that text. That test
// comes first, so a keyword the site holds (an import of a list it has) costs no look-up of the site.
inline const QString kInsertNewOrganizerKeyword = QStringLiteral(
                                                      "INSERT into suggested (keyword,urlid,parentKeywordid,export,"
                                                      "keywordType) SELECT ?1,?2,0,1,?5 WHERE NOT EXISTS (SELECT 1 "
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
