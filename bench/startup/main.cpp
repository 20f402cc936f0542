// The project file's part of start-up on a file of 500,000 keywords over 50 sites: open it, list
// its sites and count each site's organizer keywords, as the main window does when it opens. Timed
// with the check of the whole file that the open starts, against the same start-up without it.
// The check itself runs off the main thread once the event loop does; a write waits for its
// verdict, so the first write right after start-up waits longest: its time, check included, is
// printed beside the two (the median of its runs). The runs alternate; each start-up figure is the
// best of its runs.

#include "BenchProject.h"
#include "BenchTiming.h"
#include "db/DBKeyword.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSites = 50;
constexpr int kKeywords = 500000;
constexpr int kRuns = 7;
constexpr double kTarget = 1.3;

using bench::median;
using bench::millisecondsOf;

bool makeProject(const QString& folder)
{
    return bench::makeMixedProject(folder, bench::kProjectFile, kSites, kKeywords,
                                   [](int i) { return 1 + i % kSites; });
}

// One start-up, then a write at once, before any event loop turns; its time goes to firstWriteMs.
double startUp(const QString& folder, bool check, double& firstWriteMs)
{
    cDB::CheckAtOpen = check;
    DBKeyword project;
    qint64 counted = 0;
    const double ms = millisecondsOf([&] {
        project.NewDB(bench::kProjectFile, folder);
        QStringList urls;
        QList<qint64> ids;
        project.GetUrls(urls, ids);
        for (qint64 id : std::as_const(ids))
            counted += project.GetKeywordCountForURL(id);
    });
    if (project.LastErrorCode != 0 || counted != (kKeywords + 2) / 3)
        std::fprintf(stderr, "start-up read %lld organizer keywords\n", static_cast<long long>(counted));
    // A write that changes no value but commits, as the first change of a session would.
    firstWriteMs = millisecondsOf([&] {
        project.SQLExecute(QStringLiteral("UPDATE options SET keyvalue=keyvalue WHERE key='version'"));
        project.CommitDB();
    });
    if (project.LastErrorCode != 0 || project.PreventDBWriting)
        std::fprintf(stderr, "the first write failed or the check found the file damaged\n");
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    if (!makeProject(work.path())) {
        std::fprintf(stderr, "could not build the project file\n");
        return 2;
    }
    std::vector<double> with;
    std::vector<double> without;
    std::vector<double> firstWrites;
    std::vector<double> firstWritesUnchecked;
    for (int run = 0; run < kRuns; ++run) {
        double firstWriteMs = 0;
        without.push_back(startUp(work.path(), false, firstWriteMs));
        firstWritesUnchecked.push_back(firstWriteMs);
        with.push_back(startUp(work.path(), true, firstWriteMs));
        firstWrites.push_back(firstWriteMs);
    }
    cDB::CheckAtOpen = true;
    std::printf("start-up on a project file of 500,000 keywords over 50 sites (open, sites, their counts)\n");
    std::printf("  with the check     %9.3f ms\n", bench::fastest(with));
    std::printf("  without the check  %9.3f ms\n", bench::fastest(without));
    std::printf("the first write right after start-up, with the check (it waits for the verdict) and without\n");
    std::printf("  with the check     %9.3f ms\n", median(firstWrites));
    std::printf("  without the check  %9.3f ms\n", median(firstWritesUnchecked));
    const bool met = bench::reportTarget("with the check against without it",
                                         bench::fastest(with) / bench::fastest(without), kTarget, "x");
    return met ? 0 : 1;
}
