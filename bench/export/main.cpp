// Times the export's write into the rank-checking product's database: AddKeywordsForURL of a list
// of 100,000 keywords (half of them already stored for the site, the other half 25,000 new ones
// each twice) to a site that holds 50,000 keywords, against the least raw sqlite3 work that does
// the same: one SELECT of the site's keywords into a set, then one prepared INSERT of the missing
// rows in one transaction. The cost must grow with the list, not with the list times the site.
// Ours and the baseline alternate, each on a fresh copy of the file; each figure is the best of its
// runs.

#include "BenchTiming.h"
#include "db/VelmoraDB.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kStored = 50000;
constexpr qint64 kSite = 1;
const QString kFileName = QStringLiteral("Quorrel");

using bench::millisecondsOf;

QString stored(int i)
{
    return QStringLiteral("stored keyword %1").arg(i);
}

QString fresh(int i)
{
    return QStringLiteral("new keyword %1").arg(i);
}

bool exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    return false;
}

// The product's file: one site with 50,000 keywords, and its options.
bool makeFile(const QString& path)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && exec(db, "CREATE TABLE urls (id INTEGER PRIMARY KEY, url text)")
        && exec(db, "CREATE TABLE keywords (id INTEGER PRIMARY KEY, urlid integer, keyword text)")
        && exec(db, "CREATE TABLE options (_rowid INTEGER PRIMARY KEY, key varchar, keyvalue varchar)")
        && exec(db, "INSERT INTO urls (url) VALUES ('http://site.example/')") && exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO keywords (urlid, keyword) VALUES (1, ?)", -1, &insert, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < kStored; ++i) {
        const QByteArray text = stored(i).toUtf8();
        sqlite3_bind_text(insert, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

QString copyOf(const QString& source, const QString& work, int run)
{
    const QString path = QDir(work).filePath(QStringLiteral("run%1").arg(run));
    QFile::copy(source, path);
    return path;
}

double ours(const QString& path, const QStringList& list)
{
    VelmoraDB velmora;
    velmora.NewDB(path);
    bool ok = false;
    const double ms = millisecondsOf([&] { ok = velmora.AddKeywordsForURL(list, kSite); });
    if (!ok)
        std::fprintf(stderr, "AddKeywordsForURL failed\n");
    return ms;
}

double baseline(const QString& path, const QStringList& list)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const double ms = millisecondsOf([&] {
        QSet<QString> has;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT keyword FROM keywords WHERE urlid=?", -1, &select, nullptr);
        sqlite3_bind_int64(select, 1, kSite);
        while (sqlite3_step(select) == SQLITE_ROW)
            has.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                         sqlite3_column_bytes(select, 0)));
        sqlite3_finalize(select);
        sqlite3_stmt* insert = nullptr;
        exec(db, "BEGIN");
        sqlite3_prepare_v2(db, "INSERT INTO keywords (urlid, keyword) VALUES (?, ?)", -1, &insert, nullptr);
        for (const QString& keyword : list) {
            if (has.contains(keyword))
                continue;
            has.insert(keyword);
            const QByteArray text = keyword.toUtf8();
            sqlite3_bind_int64(insert, 1, kSite);
            sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec(db, "COMMIT");
    });
    sqlite3_close(db);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    const QString base = QDir(work.path()).filePath(kFileName);
    if (!makeFile(base)) {
        std::fprintf(stderr, "could not build the rank-checker file\n");
        return 2;
    }
    QStringList list;
    for (int i = 0; i < 25000; ++i)
        list << stored(2 * i) << fresh(i) << stored(2 * i + 1) << fresh(i);

    std::vector<double> mine;
    std::vector<double> raw;
    constexpr int kRuns = 5;
    for (int run = 0; run < kRuns; ++run) {
        mine.push_back(ours(copyOf(base, work.path(), 2 * run), list));
        raw.push_back(baseline(copyOf(base, work.path(), 2 * run + 1), list));
    }
    const double ratio = bench::fastest(mine) / bench::fastest(raw);
    constexpr double kTarget = 3.0;
    const bool met = ratio <= kTarget;
    std::printf("AddKeywordsForURL: a list of %d keywords to a rank-checker site holding %d\n", int(list.size()), kStored);
    std::printf("  ours      %9.3f ms\n", bench::fastest(mine));
    std::printf("  baseline  %9.3f ms  (one SELECT into a set, one prepared INSERT of the missing rows)\n",
                bench::fastest(raw));
    std::printf("  ratio     %9.2fx    target: within %.0fx  -> %s\n", ratio, kTarget, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
