#pragma once
// The project files the benchmarks read: made by DBKeyword (schema and indexes) with its sites,
// then filled with keywords through one prepared INSERT in one transaction, for speed.

#include "db/DBKeyword.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace bench {

// True for a result that is no error; otherwise says what failed.
inline bool check(int rc, sqlite3* db, const char* what)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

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
    sqlite3* db = nullptr;
    bool ok = check(sqlite3_open(QFile::encodeName(QDir(folder).filePath(fileName)).constData(), &db), db, "open");
    sqlite3_stmt* insert = nullptr;
    ok = ok && check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin")
        && check(sqlite3_prepare_v2(db,
                                    "INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) "
                                    "VALUES(?,?,0,?,?)",
                                    -1, &insert, nullptr),
                 db, "prepare");
    KeywordRow row;
    while (ok && next(row)) {
        sqlite3_bind_text(insert, 1, row.keyword.constData(), static_cast<int>(row.keyword.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, row.site);
        sqlite3_bind_int(insert, 3, row.organizer ? 1 : 0);
        sqlite3_bind_int(insert, 4, row.type);
        ok = check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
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

} // namespace bench
