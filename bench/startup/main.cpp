// Start-up on project files of 500,000, 1,000,000 and 2,000,000 keywords over 50 sites, as the
// user sees it: from the open of the project file to the main window's first paint, with the
// check of the whole file that the open starts against the same start-up without it. Then a
// write right after the first paint, as the user's first change: how long it takes, and the
// longest stretch the event loop was blocked from the first paint until the check's verdict
// (the check runs off the main thread; the write must neither wait for it nor meet its lock).
// The runs alternate; the start-up figures are the fastest of their runs, the write and the
// block the slowest.

#include "BenchHome.h"
#include "BenchProject.h"
#include "BenchTiming.h"
#include "EventLoopWatch.h"
#include "db/DBGlobals.h"
#include "db/DBKeyword.h"
#include "db/ProjectFileCheck.h"
#include "organizer/WNDMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSites = 50;
const int kSizes[] = {500000, 1000000, 2000000};
constexpr int kRuns = 3;
// The longest the check may hold a run before the figures are given up.
constexpr int kCheckLimitMs = 120000;

constexpr double kFirstPaintRatio = 1.3;
constexpr double kWriteMs = 250;
constexpr double kBlockMs = 250;

// Ends loop at the first paint of a widget of the main window.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QEventLoop& loop)
        : m_loop(loop)
    {
    }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!painted && event->type() == QEvent::Paint && watched->isWidgetType()
            && qobject_cast<WNDMain*>(static_cast<QWidget*>(watched)->window())) {
            painted = true;
            m_loop.quit();
        }
        return false;
    }

private:
    QEventLoop& m_loop;
};

struct Run {
    double firstPaintMs = 0;
    double writeMs = 0;
    double longestBlockMs = 0;
    bool ok = false;
};

Run startUp(const QString& folder, bool check, int run)
{
    Run result;
    cDB::CheckAtOpen = check;
    QEventLoop loop;
    FirstPaint firstPaint(loop);
    qApp->installEventFilter(&firstPaint);
    QElapsedTimer clock;
    clock.start();
    bench::openInProgram(folder);
    WNDMain* window = WNDMain::instance();
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!firstPaint.painted)
        loop.exec();
    result.firstPaintMs = double(clock.nsecsElapsed()) / 1e6;
    qApp->removeEventFilter(&firstPaint);

    // The user's first change, right after the first paint, and the event loop until the verdict.
    bench::EventLoopWatch watch;
    watch.start();
    qint64 added = 0;
    QTimer::singleShot(0, [&] {
        result.writeMs = bench::millisecondsOf(
            [&] { added = DBGlobals::MyDB->AddURL(QStringLiteral("http://first-change%1.example/").arg(run)); });
    });
    const ProjectFileCheck* fileCheck = DBGlobals::MyDB->LinksDb->fileCheck();
    const auto over = [&] {
        const bool written = added != 0;
        if (!fileCheck)
            return written;
        const auto state = fileCheck->state();
        return written && (state == ProjectFileCheck::State::Passed || state == ProjectFileCheck::State::Damaged);
    };
    QElapsedTimer limit;
    limit.start();
    while (!over() && !limit.hasExpired(kCheckLimitMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // A little more of the loop after the verdict, to see its delivery.
    QElapsedTimer tail;
    tail.start();
    while (!tail.hasExpired(100))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    watch.stop();
    result.longestBlockMs = watch.longestBlock();
    result.ok = firstPaint.painted && added > 0 && over() && !DBGlobals::MyDB->PreventDBWriting;

    delete window;
    DBGlobals::MyDB.reset();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    bench::HeadlessApp app(argc, argv);
    bool allMet = true;
    for (const int keywords : kSizes) {
        const QString folder = bench::makeProjectIn(app.home(), [&](const QString& in) {
            return bench::makeMixedProject(in, bench::kProjectFile, kSites, keywords,
                                           [](int i) { return 1 + i % kSites; });
        });
        if (folder.isEmpty())
            return 2;
        std::vector<double> with;
        std::vector<double> without;
        std::vector<double> writes;
        std::vector<double> writesUnchecked;
        std::vector<double> blocks;
        std::vector<double> blocksUnchecked;
        bool ok = true;
        for (int run = 0; run < kRuns; ++run) {
            const Run plain = startUp(folder, false, 2 * run);
            const Run checked = startUp(folder, true, 2 * run + 1);
            ok = ok && plain.ok && checked.ok;
            without.push_back(plain.firstPaintMs);
            with.push_back(checked.firstPaintMs);
            writesUnchecked.push_back(plain.writeMs);
            writes.push_back(checked.writeMs);
            blocksUnchecked.push_back(plain.longestBlockMs);
            blocks.push_back(checked.longestBlockMs);
        }
        const auto slowest = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
        std::printf("start-up on a project file of %d keywords over %d sites, to the main window's first paint\n",
                    keywords, kSites);
        std::printf("  with the check     %9.1f ms\n", bench::fastest(with));
        std::printf("  without the check  %9.1f ms\n", bench::fastest(without));
        std::printf("a write right after the first paint (slowest of %d runs): its time, and the longest block of\n"
                    "the event loop from the first paint to the check's verdict\n",
                    kRuns);
        std::printf("  with the check     write %7.1f ms   longest block %7.1f ms\n", slowest(writes), slowest(blocks));
        std::printf("  without the check  write %7.1f ms   longest block %7.1f ms\n", slowest(writesUnchecked),
                    slowest(blocksUnchecked));
        if (!ok) {
            std::printf("  a run did not reach its first paint, its write or the check's verdict -> MISSED\n");
            allMet = false;
        }
        allMet = bench::reportTarget("first paint with the check against without",
                                     bench::fastest(with) / bench::fastest(without), kFirstPaintRatio, "x")
            && allMet;
        allMet = bench::reportTarget("the write right after the first paint, with the check", slowest(writes),
                                     kWriteMs, " ms")
            && allMet;
        allMet = bench::reportTarget("longest event-loop block until the verdict", slowest(blocks), kBlockMs, " ms")
            && allMet;
        std::fflush(stdout);
        QDir(folder).removeRecursively();
    }
    cDB::CheckAtOpen = true;
    return allMet ? 0 : 1;
}
