// Start-up on project files of 500,000, 1,000,000 and 2,000,000 keywords over 50 sites, their
// keywords in random order as a user's imports leave them, as the user sees it: from the open of
// the project file to the main window's first paint, with the check of the whole file that the
// open starts against the same start-up without it. Then a write right after the first paint, as the user's
// first change: how long it takes, and the longest stretch the event loop was blocked from the
// first paint until the check's verdict (the check runs off the main thread; the write must
// neither wait for it nor meet its lock). The runs alternate; the start-up figures are the
// fastest of their runs, the write and the block the slowest.
// At 1,000,000 keywords, the check's verdict from the open beside SQLite's own integrity check of
// the same file: quiet, and under the program's own steady writes (a site added every 0.7 s, and
// every 0.2 s), with how many times the check read the file and the longest of those writes and
// of the event loop's blocks; then under another program's writes every 0.2 s beside the program's
// own every 0.7 s (the window's longest block held to the target, as the program's write waits for
// the file), and with a temporary folder too full for a copy under a write every 0.7 s; and, as a
// figure, the copy on disk for want of memory under a write every 0.2 s.

#include "BenchHome.h"
#include "BenchProject.h"
#include "BenchTiming.h"
#include "EventLoopWatch.h"
#include "app/WorkProgress.h"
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
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <limits>
#include <thread>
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

// The verdict against SQLite's own check of the file: quiet, and under steady writes of the
// program's own; with the temporary folder full, under writes, against the quiet verdict.
constexpr int kVerdictAtKeywords = 1000000;
constexpr int kVerdictRuns = 2;
constexpr double kQuietRatio = 1.3;
constexpr double kWritesRatio = 1.6;
constexpr double kFullFolderRatio = 2.0;

// The keywords in an order unrelated to their text, as imports leave them: the i-th made is
// numbered (i * kScatter) mod count, a prime stride that visits every number once.
constexpr qint64 kScatter = 1000003;

bool makeScatteredProject(const QString& folder, int keywords)
{
    const int types[] = {DBKeyword::kContent, DBKeyword::kMetaTag, DBKeyword::kCustom};
    int i = 0;
    return bench::makeProject(folder, bench::kProjectFile, kSites, [&](bench::KeywordRow& row) {
        if (i >= keywords)
            return false;
        const qint64 number = (qint64(i) * kScatter) % keywords;
        row.site = 1 + number % kSites;
        row.keyword = QStringLiteral("keyword %1 of site %2").arg(number).arg(row.site).toUtf8();
        row.organizer = i % 3 == 0;
        row.type = types[i % 3];
        ++i;
        return true;
    });
}

// SQLite's own check of the file, as its shell runs it: milliseconds, or -1 when it didn't pass.
double rawIntegrityCheck(const QString& folder)
{
    sqlite3* db = bench::openRaw(folder, bench::kProjectFile);
    bool passed = false;
    const double ms = bench::millisecondsOf([&] {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        passed = sqlite3_step(check) == SQLITE_ROW
            && QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
    });
    sqlite3_close(db);
    return passed ? ms : -1;
}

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

struct VerdictRun {
    double verdictMs = 0;
    double longestWriteMs = 0;
    double longestBlockMs = 0;
    int reads = 0;
    int writes = 0;
    // Every write, the program's and another program's, went in.
    bool written = false;
    // The check's verdict was a pass.
    bool passed = false;
    // A passing verdict, and every write in.
    bool ok() const { return passed && written; }
};

// What goes on while the check runs.
struct Scenario {
    const char* what;
    // A site added this often (none at 0), by the program or by another connection to the file.
    int writeEveryMs;
    bool anotherProgram;
    // The temporary folder has no room for a copy; the memory has none.
    bool fullTemporaryFolder;
    bool shortOfMemory = false;
    // The program's own site added this often beside another program's writes: a user's pace,
    // which leaves the check the quiet moments it gives way to the program's writes for.
    int ownWriteEveryMs = 700;
};

const Scenario kQuiet = {"quiet", 0, false, false};
const Scenario kEvery700 = {"a site added every 700 ms", 700, false, false};
const Scenario kFullFolder = {"temporary folder full, a site every 700 ms", 700, false, true};
const Scenario kScenarios[] = {
    kEvery700,
    {"a site added every 200 ms", 200, false, false},
    {"another program adds a site every 200 ms, the program one every 700 ms", 200, true, false},
    kFullFolder,
    {"memory short (copy on disk), a site every 200 ms", 200, false, false, true},
};

// From the open to the check's verdict.
VerdictRun verdictUnder(const QString& folder, const Scenario& scenario, int run)
{
    VerdictRun result;
    cDB::CheckAtOpen = true;
    if (scenario.shortOfMemory)
        ProjectFileCheck::setRoomForTests([](const QString& where) {
            return where == ProjectFileCheck::kMemory ? 0 : std::numeric_limits<qint64>::max() / 2;
        });
    if (scenario.fullTemporaryFolder)
        ProjectFileCheck::setRoomForTests(
            [](const QString& where) { return where == ProjectFileCheck::kMemory ? ProjectFileCheck::availableMemory() : 0; });
    sqlite3* other = scenario.anotherProgram ? bench::openRaw(folder, bench::kProjectFile) : nullptr;
    if (other)
        sqlite3_busy_timeout(other, 5000);
    // Another program's writes come from a process of its own: here a thread with its own
    // connection, beside the program's own writes on the window's thread.
    std::atomic<bool> othersGoOn = other != nullptr;
    std::atomic<bool> othersWritten = true;
    std::thread othersWrites;
    if (other) {
        othersWrites = std::thread([&, other] {
            for (int i = 0; othersGoOn; ++i) {
                const QByteArray insert = QStringLiteral("INSERT INTO urls (url) VALUES ('http://other%1-%2.example/')")
                                              .arg(run)
                                              .arg(i)
                                              .toUtf8();
                if (sqlite3_exec(other, insert.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                    othersWritten = false;
                std::this_thread::sleep_for(std::chrono::milliseconds(scenario.writeEveryMs));
            }
        });
    }
    QElapsedTimer clock;
    clock.start();
    bench::openInProgram(folder);
    const ProjectFileCheck* fileCheck = DBGlobals::MyDB->LinksDb->fileCheck();
    bench::EventLoopWatch watch;
    watch.start();
    bool written = true;
    QTimer writes;
    writes.setInterval(scenario.anotherProgram ? scenario.ownWriteEveryMs : scenario.writeEveryMs);
    QObject::connect(&writes, &QTimer::timeout, [&] {
        const QString url = QStringLiteral("http://steady%1-%2.example/").arg(run).arg(result.writes);
        const double ms = bench::millisecondsOf([&] { written = DBGlobals::MyDB->AddURL(url) > 0 && written; });
        result.longestWriteMs = std::max(result.longestWriteMs, ms);
        ++result.writes;
    });
    if (scenario.writeEveryMs > 0)
        writes.start();
    const auto over = [&] {
        const auto state = fileCheck ? fileCheck->state() : ProjectFileCheck::State::NotBegun;
        return state == ProjectFileCheck::State::Passed || state == ProjectFileCheck::State::Damaged
            || state == ProjectFileCheck::State::Unchecked;
    };
    while (fileCheck && !over() && !clock.hasExpired(kCheckLimitMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    result.verdictMs = double(clock.nsecsElapsed()) / 1e6;
    writes.stop();
    watch.stop();
    othersGoOn = false;
    if (othersWrites.joinable())
        othersWrites.join();
    written = written && othersWritten;
    result.longestBlockMs = watch.longestBlock();
    result.reads = fileCheck ? fileCheck->timesRead() : 0;
    result.written = written;
    result.passed = over() && fileCheck->state() == ProjectFileCheck::State::Passed;
    DBGlobals::MyDB.reset();
    sqlite3_close(other);
    ProjectFileCheck::setRoomForTests({});
    return result;
}

bool reportVerdicts(int keywords, const QString& folder)
{
    std::printf("the check's verdict from the open at %d keywords (fastest of %d runs; reads, writes and blocks the "
                "most)\n",
                keywords, kVerdictRuns);
    std::vector<VerdictRun> quiet;
    std::vector<double> raw;
    std::vector<std::vector<VerdictRun>> others(std::size(kScenarios));
    for (int run = 0; run < kVerdictRuns; ++run) {
        raw.push_back(rawIntegrityCheck(folder));
        quiet.push_back(verdictUnder(folder, kQuiet, run));
        for (size_t i = 0; i < std::size(kScenarios); ++i)
            others[i].push_back(verdictUnder(folder, kScenarios[i], 100 * (int(i) + 1) + run));
    }
    const auto summary = [](const std::vector<VerdictRun>& runs) {
        VerdictRun s;
        s.verdictMs = runs.front().verdictMs;
        s.passed = true;
        s.written = true;
        for (const VerdictRun& r : runs) {
            s.verdictMs = std::min(s.verdictMs, r.verdictMs);
            s.longestWriteMs = std::max(s.longestWriteMs, r.longestWriteMs);
            s.longestBlockMs = std::max(s.longestBlockMs, r.longestBlockMs);
            s.reads = std::max(s.reads, r.reads);
            s.writes = std::max(s.writes, r.writes);
            s.passed = s.passed && r.passed;
            s.written = s.written && r.written;
        }
        return s;
    };
    const auto print = [](const char* what, const VerdictRun& r) {
        std::printf("  %-44s verdict %9.1f ms  file read %d time(s)  longest block %6.1f ms", what, r.verdictMs,
                    r.reads, r.longestBlockMs);
        if (r.writes > 0)
            std::printf("  %d writes, longest %6.1f ms", r.writes, r.longestWriteMs);
        std::printf("%s\n", r.ok() ? "" : r.written ? "  (no passing verdict)" : "  (a write failed)");
    };
    const bool rawPassed = *std::min_element(raw.begin(), raw.end()) >= 0;
    const double rawMs = bench::fastest(raw);
    std::printf("  %-44s         %9.1f ms%s\n", "SQLite's own PRAGMA integrity_check", rawMs,
                rawPassed ? "" : "  (did not pass)");
    const VerdictRun q = summary(quiet);
    print(kQuiet.what, q);
    bool met = q.ok() && rawPassed;
    met = bench::reportTarget("quiet verdict against SQLite's own check", q.verdictMs / rawMs, kQuietRatio, "x") && met;
    for (size_t i = 0; i < std::size(kScenarios); ++i) {
        const Scenario& scenario = kScenarios[i];
        const VerdictRun s = summary(others[i]);
        print(scenario.what, s);
        char what[112];
        // Beside another program's writes, the program's own wait for the file off the window's
        // thread: every write goes in and the window's longest block is held to the target; the
        // writes' time and the verdict are figures. Another program that writes five times a
        // second leaves the check no read of the file that its next write doesn't restart, once
        // the program's own writes end the one read that would hold it back.
        met = met && (scenario.anotherProgram ? s.written : s.ok());
        if (scenario.anotherProgram) {
            std::snprintf(what, sizeof what, "longest event-loop block (%s)", scenario.what);
            met = bench::reportTarget(what, s.longestBlockMs, kBlockMs, " ms") && met;
            continue;
        }
        // The program's own writes are held to the targets; a copy on disk for want of memory is
        // a figure.
        if (scenario.writeEveryMs == 0 || scenario.shortOfMemory)
            continue;
        if (&scenario == &kScenarios[0]) {
            met = bench::reportTarget("verdict, a write every 700 ms, against SQLite's own check", s.verdictMs / rawMs,
                                      kWritesRatio, "x")
                && met;
        }
        if (scenario.fullTemporaryFolder) {
            met = bench::reportTarget("verdict, temporary folder full, a write every 700 ms, against quiet",
                                      s.verdictMs / q.verdictMs, kFullFolderRatio, "x")
                && met;
        }
        std::snprintf(what, sizeof what, "longest write (%s) until the verdict", scenario.what);
        met = bench::reportTarget(what, s.longestWriteMs, kWriteMs, " ms") && met;
        std::snprintf(what, sizeof what, "longest event-loop block (%s)", scenario.what);
        met = bench::reportTarget(what, s.longestBlockMs, kBlockMs, " ms") && met;
    }
    if (!met)
        std::printf("  a run did not reach a passing verdict, a write failed, or a target was missed -> MISSED\n");
    std::fflush(stdout);
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    bench::HeadlessApp app(argc, argv);
    // As the program does: a write that meets another program's lock waits behind a progress.
    WorkProgress::installLockWait();
    bool allMet = true;
    for (const int keywords : kSizes) {
        const QString folder = bench::makeProjectIn(
            app.home(), [&](const QString& in) { return makeScatteredProject(in, keywords); });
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
        if (keywords == kVerdictAtKeywords)
            allMet = reportVerdicts(keywords, folder) && allMet;
        QDir(folder).removeRecursively();
    }
    cDB::CheckAtOpen = true;
    return allMet ? 0 : 1;
}
