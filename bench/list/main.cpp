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
// Then, in a project of two sites of 1,000,000 organizer keywords each (and as many others) and
// one of 4,000,000: a click on one site of 1,000,000 while the other is shown, the window
// activated after another program wrote to the file (the list is read again), the tools window
// opened on it, and a bulk change of its "All keywords" scope (cancelled once its unit of work
// begins: what is timed is reading the scope); then a click on the site of 4,000,000, and the
// window activated with all of its rows selected. For each,
// the time until the list is full and painted, and the longest stretch the event loop was blocked
// meanwhile. All of it twice: at once after the open, while the check of the whole file that the
// open starts copies and checks it (as a user meets the lists, each read slower), and again after
// the check's verdict. The clicks on 4,000,000 are paired with as many on 1,000,000, each from a
// list of 1,000,000, and their longest blocks compared median to median.
//
// After the sizes, a letter typed in the list of 100,000 keywords; after the huge project's
// verdict, in the lists of 1,000,000 and 4,000,000 keywords; each as a click lists them (in the
// file's order: the list finds their order first) and as the activation sorts them: the longest
// block and the time until the row is selected. Last, the site list's
// badges in a window opened anew while another program adds a keyword to the site of 4,000,000
// every 0.2 s: the time until its badge shows a count (a pass of the count takes longer than the
// gap between two of those commits), and until it shows a newer one.
//
// The memory is measured in a project opened without that check, whose copy of the file would
// otherwise count as the list's; the sizes' times after the check's verdict.
//
// Targets: 50,000 rows within 5x of their baseline; the growth from 50,000 to 100,000 rows at most
// 1.15x the baseline's own growth over the same sizes in the same run;
// the filled list holding at most 200 bytes a row beyond a plain string list of the same texts;
// the longest block of the click, the activation, the tools window and the "All keywords" scope
// at 1,000,000 rows at most 250 ms; the click's longest block at 4,000,000 rows at most 1.2x
// that at 1,000,000 (a step's block does not grow with the list; medians of as many runs each);
// both while the check runs and after its verdict; the longest block of a letter typed (in
// 100,000, 1,000,000 and 4,000,000 keywords) at most 100 ms on a quiet machine, and of the window
// activated with all 4,000,000 rows selected (the list read again and put in place, every row kept
// selected) at most 50 ms; both 250 ms on a busy one; the badge of
// 4,000,000 keywords showing a count within 2 s under another program's writes, the window opened
// anew for it blocking at most 250 ms; a click right after an activation blocking at most 250 ms
// and 1.5x the same click without one (medians); the window activated with a block of 100,000 of
// 1,000,000 and of 1,000,000 of 4,000,000 keywords selected in the file's order (scattered by the
// sort of the list read again) blocking as a key typed may, the same keywords selected after;
// Select All through the menu, and Delete of 100,000 and 1,000,000 selected keywords, blocking as
// a key typed may; the list and the file agreeing within 10 s of a Delete of 100,000 keywords and
// 60 s of one of 1,000,000.

#include "BenchHome.h"
#include "BenchProject.h"
#include "BenchTiming.h"
#include "EventLoopWatch.h"
#include "ListCommands.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "db/ProjectFileCheck.h"
#include "db/cDB.h"
#include "organizer/WNDMain.h"
#include "tools/WNDTools.h"
#include "ui/controls/TigerButton.h"
#include "ui/lists/MegaListbox.h"
#include "ui/lists/cLSTLibraryList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace {

using listbench::siteRow;
using listbench::Watched;

constexpr int kSites = 50;
constexpr int kOtherSiteKeywords = 400;
constexpr int kRuns = 11;
// The click's growth from 50,000 to 100,000 rows against the baseline's growth over the same rows.
constexpr double kGrowthAgainstBaseline = 1.15;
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
    bench::runUntil([window] { return !window->KeywordsFilling(); });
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
    // A long list's rows are freed on a worker thread: done before the plain list is measured.
    QThreadPool::globalInstance()->waitForDone();
    QStringList texts;
    QList<qint64> ids;
    const qint64 before = heapInUse();
    DBGlobals::MyDB->GetSelectedKeywordsForUrlID(site, texts, ids, QString());
    ids = QList<qint64>();
    const qint64 plain = heapInUse() - before;
    return double(filled - empty - plain) / std::max(1, rows);
}

// Two sites of kHuge organizer keywords (ids 1 and 2), each with as many keywords outside the
// organizer, a small third site and a fourth of kHugest organizer keywords.
constexpr int kHuge = 1000000;
constexpr int kHugest = 4000000;
constexpr int kHugeRuns = 3;
// Clicks on 4,000,000 keywords, each paired with one on 1,000,000.
constexpr int kClickPairs = 3;
constexpr double kBlockTarget = 250.0;
constexpr double kBadgeTargetMs = 2000.0;

bool makeHugeProject(const QString& folder)
{
    qint64 i = 0;
    constexpr qint64 kSmallEnd = 4LL * kHuge + kOtherSiteKeywords;
    return bench::makeProject(folder, bench::kProjectFile, 4, [&](bench::KeywordRow& row) {
        if (i >= kSmallEnd + kHugest)
            return false;
        if (i < kSmallEnd) {
            row.site = i < 4LL * kHuge ? 1 + i / (2 * kHuge) : 3;
            const qint64 scrambled = (i * 7919) % (4LL * kHuge);
            row.keyword = QStringLiteral("keyword %1 of a large site").arg(scrambled).toUtf8();
            row.organizer = i % 2 == 0;
        } else {
            row.site = 4;
            const qint64 scrambled = ((i - kSmallEnd) * 7919) % kHugest;
            row.keyword = QStringLiteral("keyword %1 of the largest site").arg(scrambled).toUtf8();
            row.organizer = true;
        }
        row.type = DBKeyword::kCustom;
        ++i;
        return true;
    });
}

// The work and the turns after it until the list is full and painted.
Watched watchedFill(const std::function<void()>& work, const std::function<bool()>& filling, QWidget* list)
{
    return listbench::watched(
        work, [&filling] { return !filling(); }, list);
}

// Another program writes to the file (a keyword's type set to what it is): the next activation
// must read the list again.
void writeFromElsewhere(const QString& folder)
{
    sqlite3* db = bench::openRaw(folder, bench::kProjectFile);
    // It waits for the file's lock as another program would: the check may be reading the file.
    sqlite3_busy_timeout(db, 10000);
    bench::check(sqlite3_exec(db, "UPDATE suggested SET keywordType=keywordType WHERE id=1", nullptr, nullptr, nullptr),
                 db, "update");
    sqlite3_close(db);
}

// A bulk change of the tools window's "All keywords" scope, cancelled as soon as its unit of work
// has begun: the scope was read by then.
Watched watchedAllKeywordsScope(WNDTools* tools)
{
    tools->TBKeywordOptions->ListIndex(WNDTools::kAll);
    QTimer cancel;
    cancel.setInterval(1);
    // Pressed once, as a user would.
    QObject::connect(&cancel, &QTimer::timeout, [tools, &cancel] {
        if (!DBGlobals::MyDB->InUnit())
            return;
        for (QProgressDialog* dialog : tools->findChildren<QProgressDialog*>()) {
            if (auto* button = dialog->findChild<QPushButton*>()) {
                cancel.stop();
                button->click();
                return;
            }
        }
    });
    cancel.start();
    bench::EventLoopWatch watch;
    watch.start();
    const double ms = bench::millisecondsOf([&] { tools->BevelButton5->click(); });
    watch.stop();
    cancel.stop();
    tools->TBKeywordOptions->ListIndex(WNDTools::kDisplayed);
    return {ms, watch.longestBlock()};
}

struct HugeBlocks {
    double click = 0;
    double activation = 0;
    double tools = 0;
    double allKeywords = 0;
    // The longest blocks of the paired clicks, on 1,000,000 and on 4,000,000 keywords.
    std::vector<double> pairedClicks;
    std::vector<double> hugestClicks;
    double hugestSelectedActivation = 0;
};

// The longest block of a key typed, or of an activation with every row of 4,000,000 selected: on a
// quiet machine, and on a busy one.
constexpr double kBlockQuiet = 100.0;
constexpr double kBlockBusy = 250.0;
// The activation with every row of 4,000,000 selected puts the rows read in place in one step and
// is held to half a key's block on a quiet machine: nothing else is to run in that turn.
constexpr double kAllSelectedActivationQuiet = 50.0;

// The machine counts as busy when its load average over the last minute is at least half its cores.
bool machineBusy(double& load)
{
    load = 0;
    QFile file(QStringLiteral("/proc/loadavg"));
    if (file.open(QIODevice::ReadOnly))
        load = file.readAll().split(' ').value(0).toDouble();
    return load >= QThread::idealThreadCount() / 2.0;
}

// The target of those blocks on this machine now, said once with the load it comes from.
double quietOrBusyTarget(double quiet = kBlockQuiet)
{
    double load = 0;
    const bool busy = machineBusy(load);
    const double target = busy ? kBlockBusy : quiet;
    std::printf("  the machine: load %.2f on %d cores, %s: the blocks are held to %g ms (%g ms on a %s machine)\n",
                load, QThread::idealThreadCount(), busy ? "busy" : "quiet", target, busy ? quiet : kBlockBusy,
                busy ? "quiet" : "busy");
    return target;
}

// The two states a user meets the lists in: while the check of the file that the open starts
// copies and checks it (a large file's takes a minute or more, and slows every read), and after
// its verdict.
enum Phase { kWhileChecking, kAfterVerdict, kPhases };

Phase phaseNow()
{
    const ProjectFileCheck* check = DBGlobals::MyDB->LinksDb->fileCheck();
    if (!check)
        return kAfterVerdict;
    switch (check->state()) {
    case ProjectFileCheck::State::NotBegun:
    case ProjectFileCheck::State::Running:
    case ProjectFileCheck::State::LockedOut:
        return kWhileChecking;
    default:
        return kAfterVerdict;
    }
}

const char* phaseName(Phase phase)
{
    return phase == kWhileChecking ? "while the file's check runs" : "after the check's verdict";
}

// Clicks on the site of 4,000,000 keywords, each paired with a click on a site of 1,000,000 just
// before it, both from a list of 1,000,000 (the list let go is as long for both): the pair counts
// for the phase it began in, so each phase holds as many of one as of the other. False when a
// list came out wrong.
bool measureClickPairs(WNDMain* window, const int (&rows)[3], HugeBlocks (&blocks)[kPhases])
{
    const auto filling = [window] { return window->KeywordsFilling(); };
    bool right = true;
    for (int pair = 0; pair < kClickPairs; ++pair) {
        window->LSTURLs->setListIndex(rows[0]);
        bench::runUntil([&] { return !filling(); });
        const Phase phase = phaseNow();
        const Watched huge = watchedFill([&] { window->LSTURLs->setListIndex(rows[1]); }, filling, window->LSTKeywords);
        right = right && window->LSTKeywords->RowCount() == kHuge;
        const Watched hugest = watchedFill([&] { window->LSTURLs->setListIndex(rows[2]); }, filling,
                                           window->LSTKeywords);
        right = right && window->LSTKeywords->RowCount() == kHugest;
        std::printf("  (%s: a click on 1,000,000 keywords %.1f ms, longest block %.1f ms; then on 4,000,000 "
                    "%.1f ms, longest block %.1f ms)\n",
                    phaseName(phase), huge.ms, huge.block, hugest.ms, hugest.block);
        blocks[phase].click = std::max(blocks[phase].click, huge.block);
        blocks[phase].pairedClicks.push_back(huge.block);
        blocks[phase].hugestClicks.push_back(hugest.block);
    }
    return right;
}

// One round of clicks on sites of 1,000,000 keywords while the other one is shown, each followed
// by an activation after another program's write and the tools window opened on the site; then
// clicks on the site of 4,000,000; last, the tools window's "All keywords" scope read for a bulk
// change. Each figure counts for the phase it began in. False when a list came out wrong.
bool measureHugeRound(WNDMain* window, const QString& folder, HugeBlocks (&blocks)[kPhases])
{
    const int rows[] = {siteRow(window->LSTURLs, 1), siteRow(window->LSTURLs, 2), siteRow(window->LSTURLs, 4)};
    window->LSTURLs->setListIndex(rows[1]);
    const auto filling = [window] { return window->KeywordsFilling(); };
    bench::runUntil([&] { return !filling(); });
    bool right = true;
    for (int run = 0; run < kHugeRuns; ++run) {
        const int site = run % 2 == 0 ? 1 : 2;
        const Phase phase = phaseNow();
        const Watched clicked = watchedFill([&] { window->LSTURLs->setListIndex(rows[site - 1]); }, filling,
                                            window->LSTKeywords);
        writeFromElsewhere(folder);
        const Watched activated = watchedFill(
            [&] {
                QEvent activate(QEvent::WindowActivate);
                QApplication::sendEvent(window, &activate);
            },
            filling, window->LSTKeywords);
        right = right && window->LSTKeywords->RowCount() == kHuge;
        WNDTools* tools = WNDTools::instance();
        const Watched opened = watchedFill([&] { tools->ShowME(bench::shownSite(site)); },
                                           [tools] { return tools->KeywordsFilling(); }, tools->LSTKeywords);
        right = right && tools->LSTKeywords->RowCount() == kHuge;
        std::printf("  (1,000,000 keywords, %s: the click %.1f ms, longest block %.1f ms; the activation %.1f ms, "
                    "longest block %.1f ms; the tools window %.1f ms, longest block %.1f ms)\n",
                    phaseName(phase), clicked.ms, clicked.block, activated.ms, activated.block, opened.ms,
                    opened.block);
        blocks[phase].click = std::max(blocks[phase].click, clicked.block);
        blocks[phase].activation = std::max(blocks[phase].activation, activated.block);
        blocks[phase].tools = std::max(blocks[phase].tools, opened.block);
        tools->close();
        QApplication::processEvents();
    }
    right = measureClickPairs(window, rows, blocks) && right;
    {
        // Every row of the 4,000,000 selected, and the window activated after another program's
        // write: the list read again takes the place of the rows shown, each row kept selected.
        window->LSTURLs->setListIndex(rows[2]);
        bench::runUntil([&] { return !filling(); });
        listbench::selectAllThroughMenu(window->LSTKeywords);
        writeFromElsewhere(folder);
        const Phase phase = phaseNow();
        const Watched activated = watchedFill(
            [&] {
                QEvent activate(QEvent::WindowActivate);
                QApplication::sendEvent(window, &activate);
            },
            filling, window->LSTKeywords);
        right = right && window->LSTKeywords->RowCount() == kHugest && window->LSTKeywords->SelCount() == kHugest;
        std::printf("  (4,000,000 keywords all selected, %s: the activation %.1f ms, longest block %.1f ms)\n",
                    phaseName(phase), activated.ms, activated.block);
        blocks[phase].hugestSelectedActivation = std::max(blocks[phase].hugestSelectedActivation, activated.block);
    }
    // Last, since a bulk change of every keyword of a site is the longest work here.
    for (int run = 0; run < kHugeRuns; ++run) {
        WNDTools* tools = WNDTools::instance();
        watchedFill([&] { tools->ShowME(bench::shownSite(1)); }, [tools] { return tools->KeywordsFilling(); },
                    tools->LSTKeywords);
        const Phase phase = phaseNow();
        const Watched scope = watchedAllKeywordsScope(tools);
        std::printf("  (1,000,000 keywords, %s: \"All keywords\" %.1f ms, longest block %.1f ms)\n", phaseName(phase),
                    scope.ms, scope.block);
        blocks[phase].allKeywords = std::max(blocks[phase].allKeywords, scope.block);
        tools->close();
        QApplication::processEvents();
    }
    return right;
}

// The rounds on the project of 8,000,000 keywords: one as soon as it is open, while its check
// runs, and one after the check's verdict. False when a list came out wrong.
bool measureHuge(const QString& home, HugeBlocks (&blocks)[kPhases], QString& folder)
{
    folder = bench::makeProjectIn(QDir(home).filePath(QStringLiteral("huge")), makeHugeProject);
    if (folder.isEmpty())
        return false;
    bench::openInProgram(folder);
    WNDMain* window = WNDMain::instance();
    QApplication::processEvents();
    bool right = measureHugeRound(window, folder, blocks);
    const bool checking = phaseNow() == kWhileChecking;
    const double restOfCheck = bench::millisecondsOf(bench::waitForFileCheck);
    if (checking)
        std::printf("  (the rest of the check: %.1f s)\n", restOfCheck / 1000);
    right = measureHugeRound(window, folder, blocks) && right;
    if (!right)
        std::fprintf(stderr, "a list of 1,000,000 or 4,000,000 keywords came out short\n");
    return right;
}

struct BadgeFigures {
    // From the window's opening until the badge of 4,000,000 keywords shows a count, then a newer
    // one; -1 when none came.
    double firstMs = -1;
    double newerMs = -1;
    qint64 first = 0;
    qint64 newer = 0;
    // The keywords the other program had added when the first count showed.
    int addedByThen = 0;
    double block = 0;
    bool written = true;
};

// The main window opened anew (no badge counted yet) while another program adds an organizer
// keyword to the site of 4,000,000 every 0.2 s: each commit comes sooner than a pass of that
// site's count ends. Another program's writes come from a process of its own: here a thread with
// its own connection.
BadgeFigures measureBadgeUnderWrites()
{
    constexpr qint64 kHugestSite = 4;
    constexpr int kWriteEveryMs = 200;
    constexpr int kLimitMs = 20000;
    BadgeFigures figures;
    if (WNDMain* old = WNDMain::existing()) {
        old->close();
        delete old;
    }
    sqlite3* other = nullptr;
    if (sqlite3_open(QFile::encodeName(DBGlobals::MyDB->DataBaseFile).constData(), &other) != SQLITE_OK) {
        figures.written = false;
        sqlite3_close(other);
        return figures;
    }
    sqlite3_busy_timeout(other, 5000);
    std::atomic<bool> goOn = true;
    std::atomic<int> added = 0;
    std::atomic<bool> written = true;
    std::thread writes([&] {
        for (int i = 0; goOn; ++i) {
            const QByteArray insert = QStringLiteral("INSERT INTO suggested (keyword,urlid,parentKeywordid,export,"
                                                     "keywordType) VALUES ('added elsewhere %1',%2,0,1,30)")
                                          .arg(i)
                                          .arg(kHugestSite)
                                          .toUtf8();
            if (sqlite3_exec(other, insert.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                ++added;
            else
                written = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(kWriteEveryMs));
        }
    });
    bench::runUntil([&] { return added > 0; });

    bench::EventLoopWatch watch;
    watch.start();
    QElapsedTimer clock;
    clock.start();
    WNDMain* window = WNDMain::instance();
    while (!clock.hasExpired(kLimitMs)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int row = siteRow(window->LSTURLs, kHugestSite);
        if (row < 0)
            continue;
        // Asked as a paint of the row asks.
        bool isCount = false;
        const qint64 count = window->LSTURLs->onGetButtonCaption(row).toLongLong(&isCount);
        if (!isCount)
            continue;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (figures.firstMs < 0) {
            figures.firstMs = ms;
            figures.first = count;
            figures.addedByThen = added;
        } else if (count != figures.first) {
            figures.newerMs = ms;
            figures.newer = count;
            break;
        }
    }
    watch.stop();
    figures.block = watch.longestBlock();
    goOn = false;
    writes.join();
    sqlite3_close(other);
    figures.written = written;
    return figures;
}

bool reportBadge(const BadgeFigures& badge)
{
    std::printf("The site list's badge of 4,000,000 keywords in a main window opened anew, another program adding a "
                "keyword to that site every 0.2 s (after the check's verdict)\n");
    if (badge.firstMs >= 0)
        std::printf("  (a count after %.1f ms: %lld, with %d keyword(s) added by then", badge.firstMs,
                    static_cast<long long>(badge.first), badge.addedByThen);
    else
        std::printf("  (no count");
    if (badge.newerMs >= 0)
        std::printf("; a newer count after %.1f ms: %lld", badge.newerMs, static_cast<long long>(badge.newer));
    std::printf("; longest block %.1f ms)\n", badge.block);
    // A count from before the other program's first keyword, or one it never wrote, is no count of the file.
    const bool right = badge.firstMs < 0 || (badge.first >= kHugest && badge.first <= kHugest + badge.addedByThen);
    bool met = bench::reportCheck("every write of the other program went in", badge.written);
    met = bench::reportCheck("the badge's count lies between the file's before and now", right) && met;
    met = bench::reportTarget("longest block, the main window opened anew", badge.block, kBlockTarget, " ms") && met;
    return bench::reportTarget("the badge shows a count", badge.firstMs < 0 ? 1e9 : badge.firstMs, kBadgeTargetMs,
                               " ms")
        && met;
}

// The blocks' targets in one phase; none when no figure was taken in it.
bool reportHugeTargets(const HugeBlocks& huge, Phase phase)
{
    if (huge.click == 0 || huge.hugestClicks.empty()) {
        std::printf("  %s: no figures (the check was over before they were taken)\n", phaseName(phase));
        return huge.click == 0 && huge.activation == 0 && huge.tools == 0 && huge.allKeywords == 0
            && huge.hugestClicks.empty() && phase == kWhileChecking;
    }
    std::printf("  %s:\n", phaseName(phase));
    bool met = bench::reportTarget("longest block, a click on a site of 1,000,000 keywords", huge.click, kBlockTarget,
                                   " ms");
    met = bench::reportTarget("longest block, the window activated (the list read again)", huge.activation,
                              kBlockTarget, " ms")
        && met;
    met = bench::reportTarget("longest block, the tools window opened on it", huge.tools, kBlockTarget, " ms") && met;
    met = bench::reportTarget("longest block, its \"All keywords\" scope read for a bulk change", huge.allKeywords,
                              kBlockTarget, " ms")
        && met;
    // Like with like: as many clicks of each, from lists of the same length, median to median.
    const double paired = bench::median(huge.pairedClicks);
    const double hugest = bench::median(huge.hugestClicks);
    std::printf("  (longest blocks of %zu paired clicks, medians: 1,000,000 keywords %.1f ms, 4,000,000 %.1f ms)\n",
                huge.hugestClicks.size(), paired, hugest);
    met = bench::reportTarget("longest block, a click on 4,000,000 keywords against 1,000,000",
                              hugest / std::max(paired, 1e-9), 1.2, "x")
        && met;
    if (huge.hugestSelectedActivation > 0) {
        met = bench::reportTarget("longest block, 4,000,000 keywords all selected, the window activated",
                                  huge.hugestSelectedActivation, quietOrBusyTarget(kAllSelectedActivationQuiet), " ms")
            && met;
    }
    return met;
}

// A letter typed in the main window's keyword list (type-to-select): the longest block from the key
// until its row is selected, held to kBlockQuiet on a quiet machine and to kBlockBusy on a busy
// one (its load average over the last minute at least half its cores).
constexpr int kTypedRuns = 2;
constexpr double kTypedGiveUpMs = 300000.0;

struct TypedLetter {
    double block = 0;
    double ms = 0;
    // The row selected is the first, in case-blind order, not before the letter.
    bool right = false;
};

// Types the letter as the window system delivers it and runs the event loop until a row is selected.
TypedLetter typedLetter(MegaListbox* list, char letter)
{
    list->setListIndex(-1);
    QApplication::processEvents();
    const QString text(QChar::fromLatin1(letter));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (letter - 'a'), Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (letter - 'a'), Qt::NoModifier, text);
    bench::EventLoopWatch watch;
    watch.start();
    const auto start = Clock::now();
    const auto elapsed = [&start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    QApplication::sendEvent(list, &press);
    QApplication::sendEvent(list, &release);
    bench::runUntil([&] { return list->ListIndex() >= 0 || elapsed() > kTypedGiveUpMs; });
    TypedLetter typed;
    typed.ms = elapsed();
    watch.stop();
    typed.block = watch.longestBlock();
    // Checked untimed: no row comes before the one selected and after the letter.
    const int selected = list->ListIndex();
    if (selected < 0)
        return typed;
    const QString found = list->Cell(selected, 0);
    typed.right = found.compare(text, Qt::CaseInsensitive) >= 0;
    for (int row = 0; typed.right && row < list->RowCount(); ++row) {
        const QString other = list->Cell(row, 0);
        if (other.compare(text, Qt::CaseInsensitive) >= 0 && other.compare(found, Qt::CaseInsensitive) < 0)
            typed.right = false;
    }
    return typed;
}

struct TypedBlocks {
    double block = 0;
    bool right = true;
};

// A letter typed in the site's list as a click lists it (in the file's order: its order is found),
// then in the list sorted by the window's activation after another program's write (none needed).
// Each after a pause, so that it starts a sequence of its own.
TypedBlocks measureTypingOn(WNDMain* window, const QString& folder, qint64 site, const char* size)
{
    const auto filling = [window] { return window->KeywordsFilling(); };
    TypedBlocks blocks;
    const auto record = [&blocks, size](const char* how, const TypedLetter& typed) {
        std::printf("  (%s keywords, %s: the row selected after %.1f ms, longest block %.1f ms%s)\n", size, how,
                    typed.ms, typed.block, typed.right ? "" : "; the wrong row");
        blocks.block = std::max(blocks.block, typed.block);
        blocks.right = blocks.right && typed.right;
    };
    for (int run = 0; run < kTypedRuns; ++run) {
        window->LSTURLs->setListIndex(-1);
        window->LSTURLs->setListIndex(siteRow(window->LSTURLs, site));
        bench::runUntil([&] { return !filling(); });
        QThread::msleep(600);
        record("as a click lists them", typedLetter(window->LSTKeywords, 'k'));
        writeFromElsewhere(folder);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window, &activate);
        bench::runUntil([&] { return !filling(); });
        QThread::msleep(600);
        record("as the activation sorts them", typedLetter(window->LSTKeywords, 'k'));
    }
    return blocks;
}

// Typing in the lists of 1,000,000 and 4,000,000 keywords of the huge project, after its check's
// verdict; false when a target was missed or a wrong row selected.
bool measureTyping(WNDMain* window, const QString& folder)
{
    std::printf("A letter typed in the main window's keyword list (type-to-select), %d runs of each, after the "
                "check's verdict\n",
                kTypedRuns);
    const TypedBlocks million = measureTypingOn(window, folder, 1, "1,000,000");
    const TypedBlocks fourMillion = measureTypingOn(window, folder, 4, "4,000,000");
    const double target = quietOrBusyTarget();
    bool met = bench::reportTarget("longest block, a letter typed in 1,000,000 keywords", million.block, target, " ms");
    met = bench::reportTarget("longest block, a letter typed in 4,000,000 keywords", fourMillion.block, target, " ms")
        && met;
    met = bench::reportCheck("the rows typed for selected", million.right && fourMillion.right) && met;
    return met;
}

// Typing in the list of 100,000 keywords of the sizes' project, after its check's verdict: a list
// below a million rows finds its order off the window's thread as well. False when the target was
// missed or a wrong row selected.
bool measureTypingInHundredThousand(WNDMain* window, const QString& folder)
{
    std::printf("A letter typed in the main window's keyword list of 100,000 keywords, %d runs of each\n", kTypedRuns);
    const TypedBlocks hundred = measureTypingOn(window, folder, 3, "100,000");
    const bool met = bench::reportTarget("longest block, a letter typed in 100,000 keywords", hundred.block,
                                         quietOrBusyTarget(), " ms");
    return bench::reportCheck("the rows typed in 100,000 keywords for selected", hundred.right) && met;
}

} // namespace

int main(int argc, char** argv)
{
    bench::HeadlessApp app(argc, argv);

    const QString folder = bench::makeProjectIn(app.home(), makeProject);
    if (folder.isEmpty())
        return 2;
    // Memory first, in a window whose list has never held rows, in a project opened without the
    // check of the whole file: the check's copy of the file would count as the list's.
    cDB::CheckAtOpen = false;
    bench::openInProgram(folder);
    cDB::CheckAtOpen = true;
    WNDMain* window = WNDMain::instance();
    QApplication::processEvents();
    const double memory = bytesPerRow(window, 3);
    window->close();
    delete window;
    // The times of the sizes after the check's verdict, as a user works long after it.
    bench::openInProgram(folder);
    window = WNDMain::instance();
    QApplication::processEvents();
    bench::waitForFileCheck();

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
                "  rows it alone grows %.2fx, the click %.2fx, and the rest of the click %.2fx\n",
                all[2].baseline.cpu / all[1].baseline.cpu, all[2].ours.cpu / all[1].ours.cpu,
                (all[2].ours.cpu - all[2].baseline.cpu) / (all[1].ours.cpu - all[1].baseline.cpu));
    std::printf("  memory: the heap the filled list holds beyond a plain string list of the same texts, 100,000 "
                "rows: %.1f bytes a row\n",
                memory);
    const bool typedHundredMet = measureTypingInHundredThousand(window, folder);

    window->close();
    delete window;
    DBGlobals::MyDB.reset();
    HugeBlocks huge[kPhases];
    std::printf("A site of 1,000,000 keywords (in a project of 8,000,000): a click on it in the main window, the "
                "window activated, the tools window opened on it, its \"All keywords\" scope read; then a site of "
                "4,000,000 clicked and the window activated with all of its rows selected; each until the list is "
                "full and painted; first while the check of the file that the open starts runs, then after its "
                "verdict\n");
    QString hugeFolder;
    const bool hugeRight = measureHuge(app.home(), huge, hugeFolder);
    const bool typedMet = hugeRight && measureTyping(WNDMain::instance(), hugeFolder);
    const bool commandsMet = hugeRight
        && listbench::measureCommands(WNDMain::instance(), {1, 2, 4}, kBlockTarget, quietOrBusyTarget());
    const BadgeFigures badge = measureBadgeUnderWrites();

    bool allMet = bench::reportTarget("50,000 rows against their baseline", all[1].ours.cpu / all[1].baseline.cpu, 5.0,
                                      "x");
    // How the click grows from 50,000 to 100,000 rows is held to how the baseline's read of the
    // same rows grows on this machine in the same run (its caches and memory make both grow more
    // than twice): the program may add no more than its own linear share.
    allMet = bench::reportTarget("100,000 rows against 50,000 rows, against the baseline's own growth",
                                 (all[2].ours.cpu / all[1].ours.cpu) / (all[2].baseline.cpu / all[1].baseline.cpu),
                                 kGrowthAgainstBaseline, "x")
        && allMet;
    allMet = bench::reportTarget("memory of the filled list, per row", memory, 200.0, " B") && allMet;
    allMet = hugeRight && typedMet && typedHundredMet && commandsMet && allMet;
    for (int phase = 0; phase < kPhases; ++phase)
        allMet = reportHugeTargets(huge[phase], Phase(phase)) && allMet;
    allMet = reportBadge(badge) && allMet;

    if (WNDMain* main = WNDMain::existing()) {
        main->close();
        delete main;
    }
    DBGlobals::MyDB.reset();
    // The figures are out; the process ends here, without the static teardown that the program's
    // own tests cover (and that crashes in the Core Foundation stand-in's table at the time of
    // writing, which would swallow the printed figures).
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(allMet ? 0 : 1);
}
