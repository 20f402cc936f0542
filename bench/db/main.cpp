// Times two project-database operations against raw sqlite3 doing the same work on the same file:
//  (a) AddKeywords of 10,000 new keywords to one site of a file holding 50,000 keywords over 50
//      sites, against one prepared INSERT ... SELECT ... WHERE NOT EXISTS of the same rows (the
//      same duplicate check, in SQL) in one transaction;
//  (b) GetKeywordsForURL of a site with 5,000 keywords, against one prepared SELECT of the same
//      rows read into the same lists.
// The baseline runs interleaved with ours; each figure is the best of its runs, what the work costs
// when nothing else on the machine gets in its way.

#include "BenchProject.h"
#include "BenchTiming.h"
#include "db/DBKeyword.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSites = 50;
constexpr int kKeywords = 50000;
constexpr int kBigSiteKeywords = 5000;
constexpr int kNewKeywords = 10000;
constexpr qint64 kBigSite = 1;
constexpr qint64 kTargetSite = 2;

using bench::millisecondsOf;

// The project file: site 1 holds 5,000 keywords, the other 49 share the remaining 45,000; types
// and flags vary.
bool makeProject(const QString& folder)
{
    return bench::makeMixedProject(folder, bench::kProjectFile, kSites, kKeywords,
                                   [](int i) { return i < kBigSiteKeywords ? kBigSite : 2 + (i % (kSites - 1)); });
}

QStringList newKeywords()
{
    QStringList keywords;
    keywords.reserve(kNewKeywords);
    for (int i = 0; i < kNewKeywords; ++i)
        keywords.append(QStringLiteral("new keyword number %1").arg(i));
    return keywords;
}

// A fresh copy of the project file for one run of (a), in its own folder.
QString freshCopy(const QString& source, const QString& work, int run)
{
    return bench::copyProject(source, QDir(work).filePath(QStringLiteral("run%1").arg(run)), bench::kProjectFile);
}

double addKeywordsOurs(const QString& folder, const QStringList& keywords)
{
    DBKeyword project;
    project.NewDB(bench::kProjectFile, folder);
    QList<qint64> ids;
    const ShownRow site = ShownRow::site(kTargetSite, project.GetURLForId(kTargetSite));
    const double ms = millisecondsOf([&] { project.AddKeywords(keywords, site, ids, false, DBKeyword::kCustom); });
    if (ids.size() != keywords.size())
        std::fprintf(stderr, "AddKeywords added %d of %d\n", int(ids.size()), int(keywords.size()));
    return ms;
}

double addKeywordsBaseline(const QString& folder, const QStringList& keywords)
{
    sqlite3* db = bench::openRaw(folder, bench::kProjectFile);
    qsizetype next = 0;
    const double ms = millisecondsOf([&] {
        bench::insertInOneTransaction(db, bench::kInsertNewTopLevelKeyword, [&](sqlite3_stmt* insert) {
            if (next == keywords.size())
                return false;
            const QByteArray text = keywords[next++].toUtf8();
            sqlite3_bind_text(insert, 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, kTargetSite);
            sqlite3_bind_int(insert, 3, DBKeyword::kCustom);
            return true;
        });
    });
    sqlite3_close(db);
    return ms;
}

void report(const char* title, const char* baseline, double ours, double base, double target, bool& allMet)
{
    std::printf("%s\n", title);
    std::printf("  ours      %9.3f ms\n", ours);
    std::printf("  baseline  %9.3f ms  (%s)\n", base, baseline);
    const bool met = bench::reportTarget("ours against the baseline", ours / base, target, "x");
    allMet = allMet && met;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    const QString base = QDir(work.path()).filePath(QStringLiteral("base"));
    QDir().mkpath(base);
    if (!makeProject(base)) {
        std::fprintf(stderr, "could not build the project file\n");
        return 2;
    }
    bool allMet = true;

    // (a)
    const QStringList keywords = newKeywords();
    std::vector<double> ours;
    std::vector<double> baseline;
    constexpr int kAddRuns = 7;
    for (int run = 0; run < kAddRuns; ++run) {
        ours.push_back(addKeywordsOurs(freshCopy(base, work.path(), 2 * run), keywords));
        baseline.push_back(addKeywordsBaseline(freshCopy(base, work.path(), 2 * run + 1), keywords));
    }
    report("(a) AddKeywords: 10,000 new keywords to one site of a file with 50,000 keywords over 50 sites",
           "the same rows in the same order, one prepared INSERT ... SELECT ... WHERE NOT EXISTS checking the "
           "site's top-level keywords, in one transaction",
           bench::fastest(ours), bench::fastest(baseline), 4.0, allMet);

    // (b)
    ours.clear();
    baseline.clear();
    {
        DBKeyword project;
        project.NewDB(bench::kProjectFile, base);
        sqlite3* db = bench::openRaw(base, bench::kProjectFile);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT keyword,id,keywordType FROM suggested WHERE parentKeywordid=0 AND urlid=? "
                           "ORDER BY keywordType",
                           -1, &select, nullptr);
        qsizetype rows = 0;
        constexpr int kReadRuns = 41;
        for (int run = 0; run <= kReadRuns; ++run) {
            QStringList words;
            QList<qint64> ids;
            QList<int> types;
            const double mine = millisecondsOf([&] { project.GetKeywordsForURL(kBigSite, words, ids, types); });
            rows = words.size();
            words.clear();
            ids.clear();
            types.clear();
            const double raw = millisecondsOf([&] {
                sqlite3_bind_int64(select, 1, kBigSite);
                while (sqlite3_step(select) == SQLITE_ROW) {
                    words.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                                   sqlite3_column_bytes(select, 0)));
                    ids.append(sqlite3_column_int64(select, 1));
                    types.append(sqlite3_column_int(select, 2));
                }
                sqlite3_reset(select);
            });
            if (run == 0)
                continue; // warm-up
            ours.push_back(mine);
            baseline.push_back(raw);
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        if (rows != kBigSiteKeywords)
            std::fprintf(stderr, "GetKeywordsForURL read %d rows\n", int(rows));
    }
    report("(b) GetKeywordsForURL: a site with 5,000 keywords in that file",
           "one prepared SELECT of the same rows into the same lists", bench::fastest(ours), bench::fastest(baseline),
           3.0, allMet);
    return allMet ? 0 : 1;
}
