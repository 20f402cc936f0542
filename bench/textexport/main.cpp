// The text export as the user makes it: the export window's "Next..." on its text-file page, for a
// site of 100,000 organizer keywords (timed) and one of 1,000,000 (peak memory), a third of the
// keywords with accented letters ("café", "über"), the site's other keywords not in the organizer.
//
// The baseline, measured in the same run on the same file, is the least raw work that writes the
// same file: one raw sqlite3 SELECT of the site's organizer keywords, each row's bytes written
// with stdio as it is read, a line end between two.
//
// Runs alternate between ours and the baseline, each on the project opened afresh; the times and
// the memory figures are each the best of the runs, so what the machine's other work adds to a run
// is left out. Each memory run is a process of its own (this program started again), so no memory
// that an earlier run freed hides what a run takes; it first exports the 100,000 keywords the same
// way, so the code both ways run is in memory before the measure. Targets: within 2x of the
// baseline's time (100,000 keywords), within 2x of its peak memory growth (1,000,000 keywords),
// and the windows never blocked for more than 250 ms during an export of 100,000 keywords, nor
// during one of 1,000,000 (measured in the memory runs).

#include "BenchHome.h"
#include "BenchMemory.h"
#include "BenchProject.h"
#include "BenchTiming.h"
#include "EventLoopWatch.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "framework/FileDialogs.h"
#include "tools/WNDExport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr qint64 kTimedSite = 1;
constexpr qint64 kLargeSite = 2;
constexpr int kTimed = 100000;
constexpr int kLarge = 1000000;
constexpr int kRuns = 7;
constexpr int kMemoryRuns = 3;
constexpr double kTimeTarget = 2.0;
constexpr double kMemoryTarget = 2.0;
constexpr double kBlockTarget = 250.0;

QByteArray keywordText(int i)
{
    static const char* const accented[] = {"café", "über", "crème brûlée", "jalapeño", "façade", "naïve"};
    const QByteArray number = QByteArray::number((static_cast<qint64>(i) * 7919) % 10000019);
    if (i % 3 == 0)
        return QByteArray(accented[(i / 3) % 6]) + " near me " + number;
    return "keyword phrase " + number + " best price";
}

// Site 1 has kTimed organizer keywords, site 2 kLarge; each has half as many again outside the
// organizer, interleaved.
bool makeProject(const QString& folder)
{
    int i = 0;
    int site1 = 0;
    const int total = (kTimed + kLarge) * 3 / 2;
    return bench::makeProject(folder, bench::kProjectFile, 2, [&](bench::KeywordRow& row) {
        if (i == total)
            return false;
        const bool first = site1 < kTimed * 3 / 2 && i % 11 == 0;
        row.site = first ? kTimedSite : kLargeSite;
        if (first)
            ++site1;
        row.keyword = keywordText(i);
        row.organizer = i % 3 != 2;
        row.type = DBKeyword::kCustom;
        ++i;
        return true;
    });
}

struct Figures {
    double ms = 0;
    long long growth = 0;
    // A memory run whose process failed, or printed no figures: it has none.
    bool failed = false;
    // The longest stretch in which the windows could not answer input.
    double block = 0;
};

// The export window's text file of the site, into target.
Figures ours(const QString& folder, qint64 site, const QString& target)
{
    bench::openInProgram(folder);
    fw::FileDialogs::setPresenter([&](const fw::FileDialogRequest&) { return target; });
    WNDExport* exporter = WNDExport::instance();
    exporter->Show(bench::shownSite(site));
    exporter->PagePanel1->setCurrentIndex(WNDExport::kTextFile);
    bench::waitForFileCheck();
    Figures figures;
    bench::EventLoopWatch watch;
    watch.start();
    const long long start = bench::startPeak();
    figures.ms = bench::millisecondsOf([&] { exporter->PBNext->click(); });
    figures.growth = bench::peakGrowthBytes(start);
    watch.stop();
    figures.block = watch.longestBlock();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DBGlobals::MyDB.reset();
    return figures;
}

Figures baseline(const QString& folder, qint64 site, const QString& target)
{
    Figures figures;
    const long long start = bench::startPeak();
    figures.ms = bench::millisecondsOf([&] {
        sqlite3* db = bench::openRaw(folder, bench::kProjectFile);
        bench::writeOrganizerKeywordsRaw(db, site, target);
        sqlite3_close(db);
    });
    figures.growth = bench::peakGrowthBytes(start);
    return figures;
}

// In a process of its own: the peak memory growth (and, for ours, the longest block) of one export
// of the large site, ours or the baseline's, after one of the timed site.
Figures peakOfRun(bool mine, const QString& folder, const QString& target)
{
    const auto run = mine ? ours : baseline;
    run(folder, kTimedSite, target);
    return run(folder, kLargeSite, target);
}

const char kPeakArgument[] = "--peak";

// Starts this program again for one memory run; the growth and block it prints, marked failed
// when it printed none.
Figures peakInChild(bool mine, const QString& folder, const QString& target)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kPeakArgument), mine ? QStringLiteral("ours") : QStringLiteral("baseline"), folder,
                 target});
    Figures figures;
    figures.failed = true;
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return figures;
    const QList<QByteArray> printed = child.readAllStandardOutput().trimmed().split(' ');
    bool ok = printed.size() == 2;
    const long long growth = ok ? printed.at(0).toLongLong(&ok) : 0;
    const double block = ok ? printed.at(1).toDouble(&ok) : 0;
    if (ok) {
        figures.growth = growth;
        figures.block = block;
        figures.failed = false;
    }
    return figures;
}

bool sameFiles(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    return first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) && first.readAll() == second.readAll();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && qstrcmp(argv[1], kPeakArgument) == 0) {
        // A memory run: the home is the parent's, the figure goes out on stdout.
        QApplication app(argc, argv);
        const QStringList arguments = QCoreApplication::arguments();
        const Figures large = peakOfRun(arguments.at(2) == QLatin1String("ours"), arguments.at(3), arguments.at(4));
        std::printf("%lld %.1f\n", large.growth, large.block);
        std::fflush(stdout);
        std::_Exit(0);
    }
    bench::HeadlessApp app(argc, argv);
    const QString folder = bench::makeProjectIn(app.home(), makeProject);
    if (folder.isEmpty())
        return 2;
    const QString oursFile = QDir(app.home()).filePath(QStringLiteral("keywords.txt"));
    const QString baseFile = QDir(app.home()).filePath(QStringLiteral("baseline.txt"));

    std::vector<double> oursMs, baseMs;
    double block = 0;
    for (int run = 0; run < kRuns; ++run) {
        const Figures mine = ours(folder, kTimedSite, oursFile);
        oursMs.push_back(mine.ms);
        block = std::max(block, mine.block);
        baseMs.push_back(baseline(folder, kTimedSite, baseFile).ms);
    }
    bool same = sameFiles(oursFile, baseFile);
    std::vector<long long> oursGrowth, baseGrowth;
    double largeBlock = 0;
    bool memoryRunFailed = false;
    for (int run = 0; run < kMemoryRuns; ++run) {
        const Figures mine = peakInChild(true, folder, oursFile);
        const Figures base = peakInChild(false, folder, baseFile);
        memoryRunFailed = memoryRunFailed || mine.failed || base.failed;
        oursGrowth.push_back(mine.growth);
        largeBlock = std::max(largeBlock, mine.block);
        baseGrowth.push_back(base.growth);
    }
    same = same && sameFiles(oursFile, baseFile);
    if (memoryRunFailed) {
        std::fprintf(stderr, "a memory run failed\n");
        return 2;
    }
    if (!same)
        std::fprintf(stderr, "the exported file differs from the baseline's\n");

    const double mib = 1024.0 * 1024.0;
    const double oursBest = bench::fastest(oursMs);
    const double baseBest = bench::fastest(baseMs);
    const long long oursPeak = *std::min_element(oursGrowth.begin(), oursGrowth.end());
    // A baseline that grows less than a page cache's worth would make any ratio noise.
    const long long basePeak = std::max(*std::min_element(baseGrowth.begin(), baseGrowth.end()), 1024LL * 1024);
    std::printf("Text export through the export window, a third of the keywords accented (best of %d runs)\n", kRuns);
    std::printf("  %d keywords   ours %9.1f ms   baseline %9.1f ms\n", kTimed, oursBest, baseBest);
    std::printf("  %d keywords peak memory growth: ours %6.1f MiB   baseline %6.1f MiB\n", kLarge,
                double(oursPeak) / mib, double(basePeak) / mib);
    std::printf("  baseline: one raw sqlite3 SELECT of the site's organizer keywords, each row's bytes written with "
                "stdio as read\n");
    bool met = bench::reportTarget("time against the baseline's, 100,000 keywords", oursBest / baseBest, kTimeTarget,
                                   "x");
    met = bench::reportTarget("peak memory growth against the baseline's, 1,000,000 keywords",
                              double(oursPeak) / double(basePeak), kMemoryTarget, "x")
        && met;
    met = bench::reportTarget("longest block during the export, 100,000 keywords", block, kBlockTarget, " ms") && met;
    met = bench::reportTarget("longest block during the export, 1,000,000 keywords", largeBlock, kBlockTarget, " ms")
        && met;
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(met && same ? 0 : 1);
}
