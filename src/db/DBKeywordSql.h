#pragma once
// The statements that the project database's operations share between their source files.

#include <QString>

namespace DBKeywordSql {

inline const QString kDeleteChecksOfSite = QStringLiteral("DELETE FROM checked WHERE urlid=?");
inline const QString kDeleteChecksOfKeyword = QStringLiteral("DELETE FROM checked WHERE keywordid=?");
inline const QString kDeleteSite = QStringLiteral("DELETE from urls WHERE id = ?");
inline const QString kDeleteKeywordsOfSite = QStringLiteral("DELETE from suggested WHERE urlid =?");
inline const QString kInsertCheck = QStringLiteral("INSERT Into checked (urlid,keywordid) VALUES(?,?)");
inline const QString kDeleteRelatedOfKeyword = QStringLiteral("DELETE from suggested WHERE parentKeywordid =?");
inline const QString kInsertRelated = QStringLiteral("INSERT into suggested (keyword,urlid,parentkeywordid) VALUES(?,?,?)");
inline const QString kInsertOrganizerKeyword = QStringLiteral(
    "INSERT into suggested (keyword,urlid,parentKeywordid,export,keywordType) VALUES(?,?,0,1,?)");
// An organizer keyword stored only when the site has no top-level keyword of that text.
inline const QString kInsertNewOrganizerKeyword = QStringLiteral(
    "INSERT into suggested (keyword,urlid,parentKeywordid,export,keywordType) SELECT ?1,?2,0,1,?3 "
    "WHERE NOT EXISTS (SELECT 1 FROM suggested WHERE keyword=?1 AND urlid=?2 AND parentKeywordid=0)");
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
