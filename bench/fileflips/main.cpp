// What a write made before the file check's verdict does to a damaged project file. A project of
// 400 keywords is damaged by one flipped bit at a time, 800 times over the whole file; each copy is
// opened as start-up opens it, and the user's first change (a keyword added, or a site) is made at
// once, before the event loop has turned, so before the check's verdict. Then the check runs to
// its end. Counted: the flips that damage the file (SQLite's integrity check, or the program's own
// checks, find something), those the program names, those it never names (must be none), and those
// whose bytes the early write changed before the damage was named.

#include "BenchProject.h"
#include "BenchTiming.h"
#include "db/DBKeyword.h"
#include "db/ProjectFileCheck.h"
#include "framework/MessageBox.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kKeywords = 400;
constexpr int kFlips = 800;

enum class FirstChange { Nothing, Keyword, Site };

struct Counts {
    int damaging = 0;
    int named = 0;
    int unnamed = 0;
    int writtenBeforeNamed = 0;
    int writeRefused = 0;
};

QStringList g_messages;
// How often each state of the check was its last, per kind of first change.
int g_states[int(ProjectFileCheck::State::Stopped) + 1] = {};

// True when SQLite's own check of the file, opened read-only, answers its single row "ok".
bool rawIntegrityOk(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* check = nullptr;
    const bool ok =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK
        && sqlite3_step(check) == SQLITE_ROW
        && QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok"
        && sqlite3_step(check) == SQLITE_DONE;
    sqlite3_finalize(check);
    sqlite3_close(db);
    return ok;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// One flipped copy opened, changed at once, then checked to the end.
void tryOne(const QString& folder, const QByteArray& flipped, FirstChange change, Counts& counts)
{
    const QString path = QDir(folder).filePath(bench::kProjectFile);
    setBytes(path, flipped);
    QFile::remove(path + QStringLiteral("-journal"));
    const bool rawDamage = !rawIntegrityOk(path);
    g_messages.clear();
    bool written = false;
    bool refused = false;
    {
        DBKeyword project;
        project.NewDB(bench::kProjectFile, folder);
        if (project.LastErrorCode == 0 && project.LinksDb) {
            bool ok = false;
            if (change == FirstChange::Nothing) {
                ok = true;
            } else if (change == FirstChange::Keyword) {
                qint64 id = 0;
                ok = project.AddKeyword(QStringLiteral("first change"), ShownRow::site(1, project.GetURLForId(1)), id,
                                        true, DBKeyword::kCustom);
            } else {
                ok = project.AddURL(QStringLiteral("http://first-change.example/")) > 0;
            }
            refused = !ok;
            written = bytesOf(path) != flipped;
            const ProjectFileCheck* check = project.LinksDb->fileCheck();
            QElapsedTimer limit;
            limit.start();
            while (check && !limit.hasExpired(10000)
                   && (check->state() == ProjectFileCheck::State::NotBegun
                       || check->state() == ProjectFileCheck::State::Running))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // The verdict, as the event loop would deliver it.
            project.LinksDb->waitForCheck();
            QCoreApplication::processEvents();
            if (check)
                ++g_states[int(check->state())];
        }
    }
    const QString named = QDir::toNativeSeparators(path);
    bool wasNamed = false;
    for (const QString& message : std::as_const(g_messages))
        wasNamed = wasNamed || message.contains(named);
    const bool damaging = rawDamage || wasNamed;
    if (!damaging)
        return;
    ++counts.damaging;
    if (wasNamed)
        ++counts.named;
    else
        ++counts.unnamed;
    if (wasNamed && written)
        ++counts.writtenBeforeNamed;
    if (refused)
        ++counts.writeRefused;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::MessageBox::setPresenter([](const fw::MessageDialog& dialog) {
        g_messages.append(dialog.message + QLatin1Char('\r') + dialog.explanation);
        return fw::MessageButton::Action;
    });
    QTemporaryDir work;
    const QString made = QDir(work.path()).filePath(QStringLiteral("made"));
    const QString tried = QDir(work.path()).filePath(QStringLiteral("tried"));
    QDir().mkpath(made);
    QDir().mkpath(tried);
    if (!bench::makeMixedProject(made, bench::kProjectFile, 1, kKeywords, [](int) { return 1; })) {
        std::fprintf(stderr, "could not build the project file\n");
        return 2;
    }
    const QByteArray original = bytesOf(QDir(made).filePath(bench::kProjectFile));
    bool met = true;
    for (const FirstChange change : {FirstChange::Nothing, FirstChange::Keyword, FirstChange::Site}) {
        std::fill(std::begin(g_states), std::end(g_states), 0);
        Counts counts;
        for (int i = 0; i < kFlips; ++i) {
            QByteArray flipped = original;
            // Spread over the whole file, every bit position in turn.
            const qsizetype at = (qsizetype(i) * 7919 + 13) % original.size();
            flipped[at] = char(flipped.at(at) ^ (1 << (i % 8)));
            tryOne(tried, flipped, change, counts);
        }
        std::printf("%d single-bit flips of a project file of %d keywords (%lld bytes); first change right after "
                    "the open, before the check's verdict: %s\n",
                    kFlips, kKeywords, static_cast<long long>(original.size()),
                    change == FirstChange::Nothing ? "none (the check alone)"
                    : change == FirstChange::Keyword          ? "a keyword added"
                                                              : "a site added");
        std::printf("  flips that damage the file              %4d\n", counts.damaging);
        std::printf("  named by the program                    %4d\n", counts.named);
        std::printf("  the first change refused                %4d\n", counts.writeRefused);
        std::printf("  written to before the damage was named  %4d\n", counts.writtenBeforeNamed);
        std::printf("  the check's verdicts: passed %d, damaged %d\n", g_states[int(ProjectFileCheck::State::Passed)],
                    g_states[int(ProjectFileCheck::State::Damaged)]);
        met = bench::reportTarget("damaged files never named", counts.unnamed, 0, "") && met;
    }
    return met ? 0 : 1;
}
