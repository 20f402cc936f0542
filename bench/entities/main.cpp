// Release notes full of entities, translated as the version check reads them, at 2 MB and 8 MB:
// four times the text must take at most five times as long. One plain pass over the same text
// that counts its '&' characters is printed beside it as a baseline. (Beyond 8 MB each result
// is a block of its own from the system, whose first filling costs more than the translation.)

#include "BenchTiming.h"
#include "update/MacPADVersionCheckSocket.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QString>

#include <cstdio>

namespace {

constexpr qsizetype kMegabyte = 1024 * 1024;
constexpr double kGrowthTarget = 5.0;
constexpr int kRuns = 9;

volatile qsizetype g_sink = 0;

// Opens the check's translation to the benchmark.
class Translator : public MacPADVersionCheckSocket {
public:
    using MacPADVersionCheckSocket::translateEntities;
};

// Notes of `size` characters: words with the four entities in every letter case, ampersands that
// start none of them, and other references that stay as written.
QString makeNotes(qsizetype size)
{
    static const char* const pieces[] = {"&lt;b&gt;", "&LT;", "&Quot;", "&amp;",    "&amp;lt;",  "&nbsp;", "& ",
                                         "&#60;",     "&l",   "fixes ", "keyword ", "research ", "window "};
    QRandomGenerator random(11);
    QString notes;
    notes.reserve(size + 16);
    while (notes.size() < size)
        notes += QLatin1String(pieces[random.bounded(int(std::size(pieces)))]);
    notes.truncate(size);
    return notes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Translator translator;
    const QString small = makeNotes(2 * kMegabyte);
    const QString large = makeNotes(8 * kMegabyte);
    // The pass takes under a millisecond: it is repeated until its timing is stable.
    const double baseMs = bench::stablePassMs([&] { g_sink = g_sink + small.count(u'&'); }, kRuns);
    std::printf("baseline: one pass counting '&' over the 2 MB notes %.2f ms\n", baseMs);
    const bool met = bench::compareGrowth(
        "release notes full of entities, translateEntities", 2 * 1024, 4, kRuns,
        [&](bool isLarge) { g_sink = g_sink + translator.translateEntities(isLarge ? large : small).size(); },
        kGrowthTarget);
    return met ? 0 : 1;
}
