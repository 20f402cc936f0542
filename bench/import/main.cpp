// Keyword imports and bulk changes at the sizes a large site has, each through the windows a user
// drives, beside the least raw work that does the same, measured in the same run:
//
//  - import: a keyword list file of 100,000 new keywords read into the import sheet, then the
//    sheet's Import button, into a site holding 50,000 keywords; the baseline inserts the same
//    keywords in the same (the file's) order with raw sqlite3 into a copy of the same file, with
//    its schema and indexes, testing each for a duplicate in the same statement: one prepared
//    INSERT ... WHERE NOT EXISTS in one transaction. The import at 10,000, 100,000 and 1,000,000
//    keywords shows how its cost grows, and each tenfold growth is held to the baseline's own
//    growth in the same run. The baseline's commit of 1,000,000 keywords is timed on its own, beside
//    the import's, which runs off the window's thread while the event loop turns;
//  - import of what the site holds: a list of the 100,000 keywords a site holds already, through
//    the same sheet, against the same raw statement for the same lines (none stored): where no
//    rule of the file can skip a write, a keyword the site has costs what SQLite's own test of it
//    costs, no read more;
//  - bulk change: the tools window's "Enclose In" on the 100,000 keywords of a site shown in the
//    main window, against one UPDATE of the same rows in one transaction; and on a site of
//    1,000,000 keywords (held to 2x its UPDATE), its COMMIT told apart as the import's is and
//    printed beside the baseline's. Each change is timed from the click until the tools window
//    shows the changed rows, then from the main window's activation (which reads its list again)
//    until it shows them too; a window that does not show them fails the benchmark.
//
// The text export has a benchmark of its own (bench/textexport).
//
// Every piece of work runs under the event loop watch, from the click until the windows show its
// rows (the main window's refill and sort after the work included): the longest stretch in which
// the windows could not answer input, the COMMIT that ends the unit of work included. The COMMIT's
// own time (while it runs off the window's thread, or the turn in which the unit ends when it runs
// on it) is printed beside the baseline's. Each file is a fresh copy, so no run sees
// another's rows. Wall-clock times, the median of several runs; the growth of the import compares
// the best runs of each size, and the runs of the sizes and of the baseline take turns, so all meet
// the machine alike.

#include "BenchHome.h"
#include "BenchProject.h"
#include "BenchTiming.h"
#include "EventLoopWatch.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "organizer/WNDImportKeywords.h"
#include "organizer/WNDMain.h"
#include "tools/WNDTools.h"
#include "ui/floating/FWPushbutton.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/cLSTLibraryList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace {

// Site 1 receives the imports; site 2 holds the keywords that are changed.
constexpr qint64 kImportSite = 1;
constexpr qint64 kBigSite = 2;
constexpr int kStored = 50000;
constexpr int kBig = 100000;
constexpr int kRuns = 3;
constexpr double kRatioTarget = 3.0;
// The import against raw sqlite3 storing the same keywords: a keyword costs about what SQLite's
// own statement costs.
constexpr double kImportRatioTarget = 1.5;
// The import of lines the site holds already against raw sqlite3 testing the same lines.
constexpr double kHeldImportRatioTarget = 1.2;
// The bulk change of a site of 1,000,000 keywords against one UPDATE of the same rows.
constexpr double kHugeChangeRatioTarget = 2.0;
constexpr int kSmall = 10000;
constexpr int kHuge = 1000000;
// The import's tenfold growths against the baseline's own.
constexpr double kGrowthAgainstBaseline = 1.25;
constexpr double kBlockTarget = 250.0;

using bench::median;
using bench::millisecondsOf;

QByteArray importedKeyword(int i)
{
    return QStringLiteral("imported keyword %1 near me").arg((static_cast<qint64>(i) * 7919) % 10000019).toUtf8();
}

QByteArray storedKeyword(int i)
{
    return QStringLiteral("stored keyword %1 %2").arg(i).arg(i >= kStored ? "big" : "small").toUtf8();
}

// The keywords the big site holds, in the order they were stored.
QByteArray heldKeyword(int i)
{
    return storedKeyword(kStored + i);
}

bool makeProjectWith(const QString& folder, int big)
{
    int i = 0;
    return bench::makeProject(folder, bench::kProjectFile, 3, [&](bench::KeywordRow& row) {
        if (i >= kStored + big)
            return false;
        const bool big = i >= kStored;
        row.site = big ? kBigSite : kImportSite;
        row.keyword = storedKeyword(i);
        row.organizer = true;
        row.type = DBKeyword::kCustom;
        ++i;
        return true;
    });
}

bool makeProject(const QString& folder)
{
    return makeProjectWith(folder, kBig);
}

bool makeHugeProject(const QString& folder)
{
    return makeProjectWith(folder, kHuge);
}

struct Work {
    QString folder;
    int next = 0;

    // A fresh copy of the project file in a folder of its own; the copy before it goes, so the
    // large runs don't fill the disk.
    QString copy(const QString& base)
    {
        if (next > 0)
            QDir(QDir(folder).filePath(QStringLiteral("run%1").arg(next - 1))).removeRecursively();
        return bench::copyProject(base, QDir(folder).filePath(QStringLiteral("run%1").arg(next++)),
                                  bench::kProjectFile);
    }
};

int siteRow(const cLSTLibraryList* sites, qint64 id)
{
    for (int row = 0; row < sites->RowCount(); ++row) {
        if (!sites->IsHeader(row) && sites->CellTag(row, 0).toLongLong() == id)
            return row;
    }
    return -1;
}

// The program opens the copy (every copy holds the same sites under the same ids), and the main
// window shows the site; the check of the file that the open starts is over before the work.
void openProject(WNDMain* window, const QString& folder, qint64 site)
{
    window->LSTURLs->setListIndex(-1);
    bench::openInProgram(folder);
    window->LSTURLs->setListIndex(siteRow(window->LSTURLs, site));
    bench::waitForFileCheck();
}

struct Timed {
    double ms = 0;
    // The longest block, the COMMIT of a unit of work that ended left out.
    double block = 0;
    // The COMMIT's own time.
    double commit = 0;
    // The longest block, the commit included.
    double anyBlock = 0;
};

// The work (timed alone), then the turns of the event loop that follow it until the windows show
// their rows: the main window's activation after the work, the lists filled in steps, a paint of
// each. shownMs is the time until then.
struct Watched : Timed {
    double shownMs = 0;
};

Watched watched(const std::function<void()>& work)
{
    bench::EventLoopWatch watch;
    watch.setStep([] { return DBGlobals::MyDB && DBGlobals::MyDB->InUnit(); });
    watch.setSpan([] { return DBGlobals::MyDB && DBGlobals::MyDB->ReadsWait(); });
    watch.start();
    Watched timed;
    timed.shownMs = millisecondsOf([&] {
        timed.ms = millisecondsOf(work);
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        bench::runUntil([] {
            const WNDMain* main = WNDMain::existing();
            return (!main || !main->KeywordsFilling()) && !WNDTools::instance()->KeywordsFilling();
        });
        if (WNDMain* main = WNDMain::existing()) {
            QImage image(main->LSTKeywords->size(), QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            main->LSTKeywords->render(&painter);
        }
    });
    watch.stop();
    timed.block = watch.longestBesideStep();
    // Off the window's thread the commit is the span; on it, the block of the turn the unit ends in.
    timed.commit = std::max(watch.stepBlock(), watch.spanLength());
    timed.anyBlock = watch.longestBlock();
    return timed;
}

bool writeList(const QString& path, int count, QByteArray (*keyword)(int) = importedKeyword)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < count; ++i) {
        QByteArray line = keyword(i);
        line.append('\n');
        file.write(line);
    }
    return true;
}

struct ImportFigures {
    Timed fill;
    Timed import;
    int rows = 0;
};

// File > Import Keywords on a list file: the sheet reads it, then its Import button stores the
// ticked keywords for the site the main window shows.
ImportFigures importList(WNDMain* window, const QString& listFile)
{
    ImportFigures figures;
    WNDImportKeywords* sheet = WNDImportKeywords::instance();
    figures.fill = watched([&] { sheet->LoadFile(listFile, window); });
    figures.import = watched([&] { sheet->FWPushbutton1->onAction(); });
    figures.rows = window->LSTKeywords->RowCount();
    QApplication::processEvents();
    return figures;
}

// The same keywords in the same order, each tested for a duplicate top-level keyword of the site
// as the import does, in the one statement that inserts it.
const char kRawImport[] = "INSERT INTO suggested (keyword,urlid,parentKeywordid,export,keywordType) "
                          "SELECT ?1,?2,0,1,30 WHERE NOT EXISTS "
                          "(SELECT 1 FROM suggested WHERE keyword=?1 AND urlid=?2 AND parentKeywordid=0)";

struct RawFigures {
    double ms = 0;
    // Of ms, the COMMIT.
    double commitMs = 0;
};

RawFigures rawInsert(const QString& folder, int count, qint64 site = kImportSite,
                     QByteArray (*keywordOf)(int) = importedKeyword)
{
    sqlite3* db = bench::openRaw(folder, bench::kProjectFile);
    sqlite3_stmt* insert = nullptr;
    RawFigures figures;
    figures.ms = millisecondsOf([&] {
        bool ok = bench::check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin")
            && bench::check(sqlite3_prepare_v2(db, kRawImport, -1, &insert, nullptr), db, "prepare");
        for (int i = 0; ok && i < count; ++i) {
            const QByteArray keyword = keywordOf(i);
            sqlite3_bind_text(insert, 1, keyword.constData(), int(keyword.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, site);
            ok = bench::check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        figures.commitMs = millisecondsOf(
            [&] { bench::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit"); });
    });
    sqlite3_close(db);
    return figures;
}

RawFigures rawUpdate(const QString& folder)
{
    sqlite3* db = bench::openRaw(folder, bench::kProjectFile);
    RawFigures figures;
    figures.ms = millisecondsOf([&] {
        bench::check(sqlite3_exec(db,
                                  "BEGIN; UPDATE suggested SET keyword='\"' || keyword || '\"' WHERE urlid=2 AND "
                                  "export=1",
                                  nullptr, nullptr, nullptr),
                     db, "update");
        figures.commitMs = millisecondsOf(
            [&] { bench::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit"); });
    });
    sqlite3_close(db);
    return figures;
}

bool allMet = true;

void target(const char* text, double value, double limit, const char* unit)
{
    allMet = bench::reportTarget(text, value, limit, unit) && allMet;
}

} // namespace

int main(int argc, char** argv)
{
    bench::HeadlessApp app(argc, argv);

    const QString base = bench::makeProjectIn(app.home(), makeProject);
    if (base.isEmpty())
        return 2;
    Work work{QDir(app.home()).filePath(QStringLiteral("runs"))};
    const int sizes[] = {kSmall, kBig, kHuge};
    for (const int size : sizes) {
        if (!writeList(QDir(app.home()).filePath(QStringLiteral("list%1.txt").arg(size)), size)) {
            std::fprintf(stderr, "could not write the keyword list\n");
            return 2;
        }
    }

    const QString heldList = QDir(app.home()).filePath(QStringLiteral("held.txt"));
    if (!writeList(heldList, kBig, heldKeyword)) {
        std::fprintf(stderr, "could not write the keyword list\n");
        return 2;
    }

    bench::openInProgram(work.copy(base));
    WNDMain* window = WNDMain::instance();
    WNDTools::instance();
    QApplication::processEvents();

    // Imports. Each round imports every size and runs the baseline at the two larger ones, so the
    // runs that are compared take turns.
    double fillBlock = 0;
    double importBlock = 0;
    double fillBlock1m = 0;
    double importBlock1m = 0;
    std::vector<double> ours10k;
    std::vector<double> ours100k;
    std::vector<double> ours1m;
    std::vector<double> raw10k;
    std::vector<double> raw100k;
    std::vector<double> raw1m;
    std::vector<double> rawCommit1m;
    std::vector<double> importCommit1m;
    std::vector<double> fill100k;
    const QString hugeBase = bench::makeProjectIn(QDir(app.home()).filePath(QStringLiteral("huge")), makeHugeProject);
    if (hugeBase.isEmpty())
        return 2;
    const auto importRun = [&](int size) {
        const QString list = QDir(app.home()).filePath(QStringLiteral("list%1.txt").arg(size));
        openProject(window, work.copy(base), kImportSite);
        const ImportFigures figures = importList(window, list);
        if (figures.rows != kStored + size)
            std::fprintf(stderr, "the main window shows %d keywords of %d\n", figures.rows, kStored + size);
        std::printf("  (import of %d: list read into the sheet %.1f ms, longest block %.1f ms; import %.1f ms, "
                    "longest block %.1f ms, its COMMIT included, which took %.1f ms)\n",
                    size, figures.fill.ms, figures.fill.block, figures.import.ms, figures.import.anyBlock,
                    figures.import.commit);
        if (size == kBig) {
            fillBlock = std::max(fillBlock, figures.fill.block);
            importBlock = std::max(importBlock, figures.import.anyBlock);
            fill100k.push_back(figures.fill.ms);
        }
        if (size == kHuge) {
            fillBlock1m = std::max(fillBlock1m, figures.fill.block);
            importBlock1m = std::max(importBlock1m, figures.import.anyBlock);
            importCommit1m.push_back(figures.import.commit);
        }
        return figures.import.ms;
    };
    for (int run = 0; run < kRuns; ++run) {
        ours10k.push_back(importRun(kSmall));
        raw10k.push_back(rawInsert(work.copy(base), kSmall).ms);
        ours100k.push_back(importRun(kBig));
        raw100k.push_back(rawInsert(work.copy(base), kBig).ms);
        ours1m.push_back(importRun(kHuge));
        const RawFigures huge = rawInsert(work.copy(base), kHuge);
        raw1m.push_back(huge.ms);
        rawCommit1m.push_back(huge.commitMs);
        std::printf("  (baseline: 10,000 %.1f ms, 100,000 %.1f ms, 1,000,000 %.1f ms of which its COMMIT %.1f ms)\n",
                    raw10k.back(), raw100k.back(), raw1m.back(), huge.commitMs);
    }
    // The import of the 100,000 keywords the big site holds already, into that site: nothing is
    // stored, and each line is tested as the baseline tests it.
    std::vector<double> oursHeld;
    std::vector<double> rawHeld;
    bool heldKept = true;
    for (int run = 0; run < kRuns; ++run) {
        openProject(window, work.copy(base), kBigSite);
        const ImportFigures figures = importList(window, heldList);
        if (figures.rows != kBig) {
            std::fprintf(stderr, "the main window shows %d keywords of %d\n", figures.rows, kBig);
            heldKept = false;
        }
        oursHeld.push_back(figures.import.ms);
        rawHeld.push_back(rawInsert(work.copy(base), kBig, kBigSite, heldKeyword).ms);
        std::printf("  (import of the 100,000 keywords the site holds: %.1f ms, longest block %.1f ms; baseline "
                    "%.1f ms)\n",
                    oursHeld.back(), figures.import.anyBlock, rawHeld.back());
    }
    // The growth compares the best runs: what the work costs when nothing else on the machine gets
    // in its way, which a single slow run at one size would otherwise hide.
    const double importBest[] = {bench::fastest(ours10k), bench::fastest(ours100k), bench::fastest(ours1m)};
    const double ourGrowth = importBest[2] / importBest[1];
    const double baselineGrowth = bench::fastest(raw1m) / bench::fastest(raw100k);
    const double ourSmallGrowth = importBest[1] / importBest[0];
    const double baselineSmallGrowth = bench::fastest(raw100k) / bench::fastest(raw10k);

    // Bulk change: "Enclose In" on the site both windows show, from the click until the tools
    // window shows the changed rows, then the main window activated (the user going back to it),
    // until it shows them too: it is not told of the change and reads its list at its activation.
    bool changesShown = true;
    const auto changeRun = [&](const QString& projectBase, int keywords) {
        openProject(window, work.copy(projectBase), kBigSite);
        WNDTools* tools = WNDTools::instance();
        tools->ShowME(bench::shownSite(kBigSite));
        bench::runUntil([&] { return !window->KeywordsFilling() && !tools->KeywordsFilling(); });
        const auto showsChange = [keywords](const MegaListbox* list) {
            return list->RowCount() == keywords && list->Cell(0, 0).startsWith(u'"');
        };
        Watched change = watched([&] { tools->BevelButton1->click(); });
        const bool toolsShows = showsChange(tools->LSTKeywords);
        const Watched activation = watched([&] {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(window, &activate);
        });
        const bool mainShows = showsChange(window->LSTKeywords);
        if (!toolsShows || !mainShows) {
            std::fprintf(stderr, "the %s window does not show the change of %d keywords\n",
                         toolsShows ? "main" : "tools", keywords);
            changesShown = false;
        }
        std::printf("  (bulk change of %d: the tools window shows it after %.1f ms; the main window's activation then "
                    "shows it after %.1f ms, longest block %.1f ms)\n",
                    keywords, change.shownMs, activation.shownMs, activation.anyBlock);
        change.shownMs += activation.shownMs;
        change.block = std::max(change.block, activation.block);
        change.anyBlock = std::max(change.anyBlock, activation.anyBlock);
        tools->close();
        QApplication::processEvents();
        return change;
    };
    std::vector<double> changeOurs;
    std::vector<double> changeRaw;
    double changeBlock = 0;
    for (int run = 0; run < kRuns; ++run) {
        const Watched change = changeRun(base, kBig);
        changeOurs.push_back(change.ms);
        changeBlock = std::max(changeBlock, change.anyBlock);
        changeRaw.push_back(rawUpdate(work.copy(base)).ms);
    }
    // The same at 1,000,000 keywords.
    std::vector<double> changeOurs1m;
    std::vector<double> changeShown1m;
    std::vector<double> changeCommit1m;
    std::vector<double> changeRaw1m;
    std::vector<double> changeRawCommit1m;
    double changeBlock1m = 0;
    for (int run = 0; run < kRuns; ++run) {
        const Watched change = changeRun(hugeBase, kHuge);
        const RawFigures raw = rawUpdate(work.copy(hugeBase));
        std::printf("  (bulk change of 1,000,000: %.1f ms, rows shown after %.1f ms; longest block %.1f ms, its "
                    "COMMIT included, which took %.1f ms; the baseline %.1f ms of which its COMMIT %.1f ms)\n",
                    change.ms, change.shownMs, change.anyBlock, change.commit, raw.ms, raw.commitMs);
        changeOurs1m.push_back(change.ms);
        changeShown1m.push_back(change.shownMs);
        changeCommit1m.push_back(change.commit);
        changeBlock1m = std::max(changeBlock1m, change.anyBlock);
        changeRaw1m.push_back(raw.ms);
        changeRawCommit1m.push_back(raw.commitMs);
    }

    std::printf("Keyword import and bulk change at a large site's size (wall ms, median of %d runs)\n", kRuns);
    std::printf("  import of 100,000 keywords into a site of 50,000, through the sheet's Import button\n");
    std::printf("    ours      %9.1f ms\n", median(ours100k));
    std::printf("    baseline  %9.1f ms  (raw sqlite3: the same keywords in the file's order, each tested for a "
                "duplicate of the site in the one prepared INSERT ... WHERE NOT EXISTS, in one transaction, into "
                "the same schema and indexes)\n",
                median(raw100k));
    std::printf("    reading the list file into the sheet beforehand: %.1f ms\n", median(fill100k));
    std::printf("  import of the 100,000 keywords a site holds already, into that site, through the sheet's Import "
                "button\n");
    std::printf("    ours      %9.1f ms\n", median(oursHeld));
    std::printf("    baseline  %9.1f ms  (raw sqlite3: the same lines tested in the one prepared INSERT ... WHERE NOT "
                "EXISTS, in one transaction)\n",
                median(rawHeld));
    std::printf("  import growth, best runs: 10,000 %.1f ms, 100,000 %.1f ms, 1,000,000 %.1f ms\n", importBest[0],
                importBest[1], importBest[2]);
    std::printf("  baseline growth, best runs: 10,000 %.1f ms, 100,000 %.1f ms: %.2fx, the import's %.2fx; "
                "1,000,000 %.1f ms: %.2fx, the import's %.2fx\n",
                bench::fastest(raw10k), bench::fastest(raw100k), baselineSmallGrowth, ourSmallGrowth,
                bench::fastest(raw1m), baselineGrowth, ourGrowth);
    std::printf("  the baseline's COMMIT of 1,000,000 keywords: %.1f ms (median); the import's own commit, off the "
                "window's thread, is printed below\n",
                median(rawCommit1m));
    std::printf("  bulk change \"Enclose In\" of 100,000 keywords shown in the main window\n");
    std::printf("    ours      %9.1f ms\n", median(changeOurs));
    std::printf("    baseline  %9.1f ms  (one UPDATE of the same rows in one transaction)\n", median(changeRaw));
    std::printf("  bulk change \"Enclose In\" of 1,000,000 keywords shown in both windows\n");
    std::printf("    ours      %9.1f ms, both windows showing the changed rows after %.1f ms\n", median(changeOurs1m),
                median(changeShown1m));
    std::printf("    baseline  %9.1f ms  (one UPDATE of the same rows in one transaction)\n", median(changeRaw1m));
    std::printf("    its COMMIT, off the window's thread: %.1f ms (median), the baseline's %.1f ms\n",
                median(changeCommit1m), median(changeRawCommit1m));
    std::printf("  the import's COMMIT of 1,000,000 keywords, off the window's thread: %.1f ms (median), the "
                "baseline's %.1f ms\n",
                median(importCommit1m), median(rawCommit1m));
    std::printf("  targets\n");
    target("import of 100,000 against its baseline", median(ours100k) / median(raw100k), kImportRatioTarget, "x");
    target("import of 100,000 the site holds against its baseline", median(oursHeld) / median(rawHeld),
           kHeldImportRatioTarget, "x");
    allMet = bench::reportCheck("an import of what the site holds stores nothing", heldKept) && allMet;
    target("import growth 10,000 to 100,000 against the baseline's", ourSmallGrowth / baselineSmallGrowth,
           kGrowthAgainstBaseline, "x");
    target("import growth 100,000 to 1,000,000 against the baseline's", ourGrowth / baselineGrowth,
           kGrowthAgainstBaseline, "x");
    target("bulk change against its baseline", median(changeOurs) / median(changeRaw), kRatioTarget, "x");
    target("bulk change of 1,000,000 against its baseline", median(changeOurs1m) / median(changeRaw1m),
           kHugeChangeRatioTarget, "x");
    target("longest block, 100,000 keywords read into the sheet", fillBlock, kBlockTarget, " ms");
    target("longest block, 100,000 keywords imported", importBlock, kBlockTarget, " ms");
    target("longest block, 1,000,000 keywords read into the sheet", fillBlock1m, kBlockTarget, " ms");
    target("longest block, its COMMIT included, 1,000,000 keywords imported", importBlock1m, kBlockTarget, " ms");
    target("longest block during the bulk change", changeBlock, kBlockTarget, " ms");
    target("longest block, its COMMIT included, bulk change of 1,000,000 until both windows show the rows",
           changeBlock1m, kBlockTarget, " ms");
    allMet = bench::reportCheck("both windows show every bulk change", changesShown) && allMet;

    window->close();
    delete window;
    DBGlobals::MyDB.reset();
    // The figures are out; the process ends here, without the static teardown that the program's
    // own tests cover.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(allMet ? 0 : 1);
}
