// Release notes full of entities, translated as the version check reads them, at 4 MB and 16 MB:
// four times the text must take at most five times as long. One plain pass over the same text
// that counts its '&' characters is printed beside it as a baseline.

#include "BenchTiming.h"
#include "update/MacPADVersionCheckSocket.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qsizetype kMegabyte = 1024 * 1024;
constexpr double kGrowthTarget = 5.0;
constexpr int kRuns = 5;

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

double bestMilliseconds(const std::function<void()>& work)
{
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(bench::millisecondsOf(work));
    return *std::min_element(runs.begin(), runs.end());
}

double translateMs(const Translator& translator, const QString& notes)
{
    return bestMilliseconds([&] { g_sink = g_sink + translator.translateEntities(notes).size(); });
}

double baselineMs(const QString& notes)
{
    return bestMilliseconds([&] { g_sink = g_sink + notes.count(u'&'); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Translator translator;
    const QString small = makeNotes(4 * kMegabyte);
    const QString large = makeNotes(16 * kMegabyte);
    const double smallMs = translateMs(translator, small);
    const double largeMs = translateMs(translator, large);
    const double growth = largeMs / smallMs;
    const bool met = growth <= kGrowthTarget;
    std::printf("release notes full of entities\n");
    std::printf("  4 MB: translateEntities %.2f ms, baseline (one pass counting '&') %.2f ms\n", smallMs,
                baselineMs(small));
    std::printf("  16 MB: translateEntities %.2f ms, %.2f times the 4 MB time (target <= %.1f) %s\n", largeMs, growth,
                kGrowthTarget, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
