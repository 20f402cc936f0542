// Fills the main window's keyword list the way a click on a site does, for sites holding 5,000,
// 50,000 and 100,000 organizer keywords in one project file: the site list's selection changes,
// the window reads the site's keywords from the database, fills and tags the list, the list is
// sorted and painted for the first time into an image. Each run starts with the site shown,
// clears the selection (emptying the list) and selects the site again.
//
// The baseline, measured in the same run, is the database read of the same rows into plain
// string lists. Times are the thread's CPU time, which other work on a shared machine disturbs far
// less than the wall clock (the work is one thread that never waits); the wall-clock times are
// printed beside them. The sizes are measured in turns, run after run, and each figure is the best
// of its runs.
//
// Targets: 50,000 rows within 5x of their baseline; 100,000 rows at most 2.3x the time of 50,000;
// the filled list holding at most 200 bytes a row beyond a plain string list of the same texts.

#include "BenchHome.h"
#include "BenchProject.h"
#include "BenchTiming.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "organizer/WNDMain.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/cLSTLibraryList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kSites = 50;
constexpr int kOtherSiteKeywords = 400;
constexpr int kRuns = 11;
// Site ids 1, 2 and 3 hold these many organizer keywords (and as many again not in the organizer).
const int kSizes[] = {5000, 50000, 100000};

using Clock = std::chrono::steady_clock;

double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Times {
    double cpu = 0;
    double wall = 0;
};

Times timesOf(const std::function<void()>& work)
{
    const double cpu = threadMilliseconds();
    const auto start = Clock::now();
    work();
    return {threadMilliseconds() - cpu, std::chrono::duration<double, std::milli>(Clock::now() - start).count()};
}

// The bytes the allocator hands out, mapped blocks included.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
}

// The project file: sites 1, 2 and 3 hold kSizes organizer keywords and as many others, the rest
// kOtherSiteKeywords of each. The keywords come in no particular order and mixed letter case, so
// sorting has work to do.
bool makeProject(const QString& folder)
{
    const char* words[] = {"Blue", "widget", "Cheap", "repair", "best", "Garden", "tools", "near me", "online", "HOW TO"};
    int site = 1;
    int i = 0;
    return bench::makeProject(folder, bench::kProjectFile, kSites, [&](bench::KeywordRow& row) {
        const int organizer = site <= 3 ? kSizes[site - 1] : kOtherSiteKeywords;
        if (i == 2 * organizer) {
            ++site;
            i = 0;
        }
        if (site > kSites)
            return false;
        const int count = 2 * (site <= 3 ? kSizes[site - 1] : kOtherSiteKeywords);
        const int scrambled = static_cast<int>((static_cast<qint64>(i) * 7919) % count);
        row.keyword = QStringLiteral("%1 %2 %3 %4")
                          .arg(QLatin1String(words[scrambled % 10]))
                          .arg(QLatin1String(words[(scrambled / 10) % 10]))
                          .arg(scrambled)
                          .arg(QLatin1String(words[(scrambled / 7) % 10]))
                          .toUtf8();
        row.site = site;
        row.organizer = i % 2 == 0;
        row.type = DBKeyword::kCustom;
        ++i;
        return true;
    });
}

int siteRow(const cLSTLibraryList* sites, qint64 id)
{
    for (int row = 0; row < sites->RowCount(); ++row) {
        if (sites->CellTag(row, 0).toLongLong() == id && sites->CellTag(row, 0).toString() != QLatin1String("header"))
            return row;
    }
    return -1;
}

struct Figures {
    Times ours;
    Times baseline;
    int rows = 0;
};

// Selects the site as a click does and paints the list once, into the image.
void click(WNDMain* window, int row, QImage& image)
{
    window->LSTURLs->setListIndex(-1);
    window->LSTURLs->setListIndex(row);
    window->LSTKeywords->Sort();
    QPainter painter(&image);
    window->LSTKeywords->render(&painter);
}

// Every size in turns, run after run: a click on the site, then the read of its rows, so that all
// sizes meet the machine in the same state and the growth from one size to the next compares like
// with like.
std::vector<Figures> measureAll(WNDMain* window)
{
    constexpr int sizes = int(std::size(kSizes));
    std::vector<int> rows;
    for (int i = 0; i < sizes; ++i)
        rows.push_back(siteRow(window->LSTURLs, i + 1));
    QImage image(window->LSTKeywords->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<std::vector<Times>> ours(sizes), base(sizes);
    for (int run = 0; run <= kRuns; ++run) {
        for (int i = 0; i < sizes; ++i) {
            // The list the previous size left is let go untimed, so that each size's click does the
            // same work: clearing that list would charge one size for the rows of another.
            window->LSTURLs->setListIndex(-1);
            const Times clicked = timesOf([&] { click(window, rows[size_t(i)], image); });
            if (window->LSTKeywords->RowCount() != kSizes[i])
                std::fprintf(stderr, "the list shows %d rows of %d\n", window->LSTKeywords->RowCount(), kSizes[i]);
            QStringList texts;
            QList<qint64> ids;
            const Times read = timesOf(
                [&] { DBGlobals::MyDB->GetSelectedKeywordsForUrlID(i + 1, texts, ids, QString()); });
            // The first turn warms up.
            if (run > 0) {
                ours[size_t(i)].push_back(clicked);
                base[size_t(i)].push_back(read);
            }
        }
    }
    const auto best = [](const std::vector<Times>& times) {
        std::vector<double> cpu, wall;
        for (const Times& t : times) {
            cpu.push_back(t.cpu);
            wall.push_back(t.wall);
        }
        // The best of the runs: what the work costs when nothing else on the machine gets in its way.
        return Times{bench::fastest(cpu), bench::fastest(wall)};
    };
    std::vector<Figures> all;
    for (int i = 0; i < sizes; ++i)
        all.push_back({best(ours[size_t(i)]), best(base[size_t(i)]), kSizes[i]});
    return all;
}

// The heap a new window's list holds once filled with the site's rows, beyond the heap a plain
// string list of the same texts holds, per row.
double bytesPerRow(WNDMain* window, qint64 site)
{
    const int row = siteRow(window->LSTURLs, site);
    QImage image(window->LSTKeywords->size(), QImage::Format_ARGB32_Premultiplied);
    window->LSTURLs->setListIndex(-1);
    malloc_trim(0);
    const qint64 empty = heapInUse();
    click(window, row, image);
    const qint64 filled = heapInUse();
    const int rows = window->LSTKeywords->RowCount();
    window->LSTURLs->setListIndex(-1);
    QStringList texts;
    QList<qint64> ids;
    const qint64 before = heapInUse();
    DBGlobals::MyDB->GetSelectedKeywordsForUrlID(site, texts, ids, QString());
    ids = QList<qint64>();
    const qint64 plain = heapInUse() - before;
    return double(filled - empty - plain) / std::max(1, rows);
}

} // namespace

int main(int argc, char** argv)
{
    bench::HeadlessApp app(argc, argv);

    const QString folder = bench::makeProjectIn(app.home(), makeProject);
    if (folder.isEmpty())
        return 2;
    DBGlobals::MyDB = std::make_unique<DBKeyword>();
    DBGlobals::MyDB->NewDB(bench::kProjectFile, folder);
    // Memory first, in a window whose list has never held rows.
    WNDMain* window = WNDMain::instance();
    QApplication::processEvents();
    const double memory = bytesPerRow(window, 3);

    std::printf("Main window keyword list: a click on a site with N organizer keywords (select, read, fill, "
                "tag, sort, first paint), best of %d runs\n",
                kRuns);
    std::printf("  %8s  %12s  %14s  %6s  %18s\n", "N", "ours cpu ms", "baseline cpu ms", "ratio", "(wall ms: ours/base)");
    const std::vector<Figures> all = measureAll(window);
    for (const Figures& f : all) {
        std::printf("  %8d  %12.2f  %14.2f  %5.2fx  %9.2f / %.2f\n", f.rows, f.ours.cpu, f.baseline.cpu,
                    f.ours.cpu / f.baseline.cpu, f.ours.wall, f.baseline.wall);
    }
    std::printf("  baseline: the database read of the same rows into plain string lists; from 50,000 to 100,000\n"
                "  rows it alone grows %.2fx, and the rest of the click %.2fx\n",
                all[2].baseline.cpu / all[1].baseline.cpu,
                (all[2].ours.cpu - all[2].baseline.cpu) / (all[1].ours.cpu - all[1].baseline.cpu));
    std::printf("  memory: the heap the filled list holds beyond a plain string list of the same texts, 100,000 "
                "rows: %.1f bytes a row\n",
                memory);

    bool allMet = bench::reportTarget("50,000 rows against their baseline", all[1].ours.cpu / all[1].baseline.cpu, 5.0,
                                      "x");
    allMet = bench::reportTarget("100,000 rows against 50,000 rows", all[2].ours.cpu / all[1].ours.cpu, 2.3, "x")
        && allMet;
    allMet = bench::reportTarget("memory of the filled list, per row", memory, 200.0, " B") && allMet;

    window->close();
    delete window;
    DBGlobals::MyDB.reset();
    // The figures are out; the process ends here, without the static teardown that the program's
    // own tests cover (and that crashes in the Core Foundation stand-in's table at the time of
    // writing, which would swallow the printed figures).
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(allMet ? 0 : 1);
}
