#pragma once
// The project files the benchmarks read: made by DBKeyword (schema and indexes) with its sites,
// then filled with keywords through one prepared INSERT in one transaction, for speed.

#include "db/DBGlobals.h"
#include "db/DBKeyword.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace bench {

// The name of the project file the benchmarks make and open.
inline const QString kProjectFile = QStringLiteral("Pomriths");

// True for a result that is no error; otherwise says what failed.
inline bool check(int rc, sqlite3* db, const char* what)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

// The file fileName in folder, opened with raw sqlite3 (close it with sqlite3_close); nullptr,
// with what failed said, when it can't be opened.
inline sqlite3* openRaw(const QString& folder, const QString& fileName)
{
    sqlite3* db = nullptr;
    if (check(sqlite3_open(QFile::encodeName(QDir(folder).filePath(fileName)).constData(), &db), db, "open"))
        return db;
    sqlite3_close(db);
    return nullptr;
}

// Steps the prepared insertSql once for each row bindNext binds, until it answers false, all in
// one transaction; false at the first failure, which is said.
inline bool insertInOneTransaction(sqlite3* db, const char* insertSql,
                                   const std::function<bool(sqlite3_stmt* insert)>& bindNext)
{
    if (!db)
        return false;
    sqlite3_stmt* insert = nullptr;
    bool ok = check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin")
        && check(sqlite3_prepare_v2(db, insertSql, -1, &insert, nullptr), db, "prepare");
    while (ok && bindNext(insert)) {
        ok = check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return ok && check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

// The least raw work that writes a site's text export: one SELECT of its organizer keywords, each
// row's bytes written with stdio as it is read, a line end between two. False when the file could
// not be made.
inline bool writeOrganizerKeywordsRaw(sqlite3* db, qint64 site, const QString& target)
{
    std::FILE* out = std::fopen(QFile::encodeName(target).constData(), "wb");
    if (!out)
        return false;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT keyword FROM suggested WHERE export=1 AND urlid=?", -1, &select, nullptr);
    sqlite3_bind_int64(select, 1, site);
    bool first = true;
    while (sqlite3_step(select) == SQLITE_ROW) {
        if (!first)
            std::fputc('\n', out);
        first = false;
        std::fwrite(sqlite3_column_text(select, 0), 1, size_t(sqlite3_column_bytes(select, 0)), out);
    }
    sqlite3_finalize(select);
    return std::fclose(out) == 0;
}

// The least raw store of a new top-level keyword with the program's duplicate check done in SQL
// on the same index: the text (?1) is added to the site (?2) with the type (?3) unless the site
// has it already.
inline constexpr const char* kInsertNewTopLevelKeyword =
    "INSERT INTO suggested (keyword,urlid,parentKeywordid,keywordType) SELECT ?1,?2,0,?3 WHERE NOT EXISTS "
    "(SELECT 1 FROM suggested WHERE keyword=?1 AND urlid=?2 AND parentKeywordid=0)";

struct KeywordRow {
    QByteArray keyword;
    qint64 site = 0;
    bool organizer = false;
    int type = DBKeyword::kCustom;
};

// Makes the file with sites 1 to sites ("http://site<n>.example/") and the keywords next gives,
// one call a row, until it answers false.
inline bool makeProject(const QString& folder, const QString& fileName, int sites,
                        const std::function<bool(KeywordRow&)>& next)
{
    {
        DBKeyword project;
        project.NewDB(fileName, folder);
        if (project.LastErrorCode != 0)
            return false;
        for (int site = 1; site <= sites; ++site)
            project.AddURL(QStringLiteral("http://site%1.example/").arg(site));
    }
    sqlite3* db = openRaw(folder, fileName);
    KeywordRow row;
    const bool ok = insertInOneTransaction(
        db, "INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) VALUES(?,?,0,?,?)",
        [&](sqlite3_stmt* insert) {
            if (!next(row))
                return false;
            sqlite3_bind_text(insert, 1, row.keyword.constData(), static_cast<int>(row.keyword.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, row.site);
            sqlite3_bind_int(insert, 3, row.organizer ? 1 : 0);
            sqlite3_bind_int(insert, 4, row.type);
            return true;
        });
    sqlite3_close(db);
    return ok;
}

// Makes the file with sites 1 to sites and keywords keywords, the i-th in siteOf(i), every third
// an organizer keyword, the types in turn.
inline bool makeMixedProject(const QString& folder, const QString& fileName, int sites, int keywords,
                             const std::function<qint64(int)>& siteOf)
{
    const int types[] = {DBKeyword::kContent, DBKeyword::kMetaTag, DBKeyword::kCustom};
    int i = 0;
    return makeProject(folder, fileName, sites, [&](KeywordRow& row) {
        if (i >= keywords)
            return false;
        row.site = siteOf(i);
        row.keyword = QStringLiteral("keyword %1 of site %2").arg(i).arg(row.site).toUtf8();
        row.organizer = i % 3 == 0;
        row.type = types[i % 3];
        ++i;
        return true;
    });
}

// Makes the project file in folder the program's open project, as opening it in the program does.
inline void openInProgram(const QString& folder)
{
    DBGlobals::MyDB = std::make_unique<DBKeyword>();
    DBGlobals::MyDB->NewDB(kProjectFile, folder);
}

// Lets the check of the whole file that opening it starts run to its end: a user works on a
// project long after that check is over, so no timed work should wait for it.
inline void waitForFileCheck()
{
    QCoreApplication::processEvents();
    DBGlobals::MyDB->LinksDb->waitForCheck();
    QCoreApplication::processEvents();
}

// A copy of the project file in folder `to` (made when missing), for a run that must see no other
// run's rows; answers to.
inline QString copyProject(const QString& from, const QString& to, const QString& fileName)
{
    QDir().mkpath(to);
    QFile::remove(QDir(to).filePath(fileName));
    QFile::copy(QDir(from).filePath(fileName), QDir(to).filePath(fileName));
    return to;
}

// Makes the folder "project" in home and the project file in it through make; answers the folder,
// or says what failed and answers an empty path.
inline QString makeProjectIn(const QString& home, const std::function<bool(const QString& folder)>& make)
{
    const QString folder = QDir(home).filePath(QStringLiteral("project"));
    if (!QDir().mkpath(folder) || !make(folder)) {
        std::fprintf(stderr, "could not build the project file\n");
        return QString();
    }
    return folder;
}

// The site of the id as a row of the main window shows it, which is what the work windows are
// handed.
inline ShownRow shownSite(qint64 id)
{
    return ShownRow::site(id, DBGlobals::MyDB->GetURLForId(id));
}

} // namespace bench
