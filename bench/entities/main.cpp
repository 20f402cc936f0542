// Release notes full of entities, translated as the version check reads them, at 2 MB and 8 MB:
// four times the text must take at most five times as long. One plain pass over the same text
// that counts its '&' characters is printed beside it as a baseline. (Beyond 8 MB each result
// is a block of its own from the system, whose first filling costs more than the translation.)

#include "BenchTiming.h"
#include "update/MacPADVersionCheckSocket.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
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

double translateMs(const Translator& translator, const QString& notes)
{
    return bench::millisecondsOf([&] { g_sink = g_sink + translator.translateEntities(notes).size(); });
}

double baselineMs(const QString& notes)
{
    return bench::millisecondsOf([&] { g_sink = g_sink + notes.count(u'&'); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Translator translator;
    const QString small = makeNotes(2 * kMegabyte);
    const QString large = makeNotes(8 * kMegabyte);
    // The two sizes take turns, so that both meet the same load on the machine; the best run counts.
    double smallMs = 1e300;
    double largeMs = 1e300;
    double baseMs = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        smallMs = std::min(smallMs, translateMs(translator, small));
        largeMs = std::min(largeMs, translateMs(translator, large));
        baseMs = std::min(baseMs, baselineMs(small));
    }
    const double growth = largeMs / smallMs;
    const bool met = growth <= kGrowthTarget;
    std::printf("release notes full of entities\n");
    std::printf("  2 MB: translateEntities %.2f ms, baseline (one pass counting '&') %.2f ms\n", smallMs, baseMs);
    std::printf("  8 MB: translateEntities %.2f ms, %.2f times the 2 MB time (target <= %.1f) %s\n", largeMs, growth,
                kGrowthTarget, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
