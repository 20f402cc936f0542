// Cutting a long caption to fit a button (the skinned and the dark push buttons cut theirs in the
// middle), timed against one measurement of the whole caption, at 6,000 and 24,000 characters. The
// cut is found by halving, so it costs about log2 of the length in measurements of at most the
// whole caption: measuring every shorter form in turn would cost thousands.

#include "BenchTiming.h"
#include "common/StringFunctions.h"

#include <QGuiApplication>
#include <QString>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kRepetitions = 9;
constexpr int kRoom = 126; // a skinned button 148 pixels wide

volatile qsizetype sink = 0;

QString caption(qsizetype size)
{
    QString text;
    for (int i = 0; text.size() < size; ++i)
        text += QStringLiteral("keyword %1 ").arg(i);
    text.truncate(size);
    return text;
}

void cut(const QString& text)
{
    sink = sink + StringFunctions::TruncString(text, kRoom, true, QStringLiteral("SmallSystem"), 0).size();
}

void measureWhole(const QString& text)
{
    sink = sink + qsizetype(StringFunctions::GetStringWidth(text, QStringLiteral("SmallSystem"), 0));
}

// Times the cut against one measurement of the whole caption; answers whether the ratio stays
// within a few measurements per halving.
bool measure(qsizetype size)
{
    const QString text = caption(size);
    const double ours = bench::fastest([&] {
        std::vector<double> runs;
        for (int run = 0; run < kRepetitions; ++run)
            runs.push_back(bench::millisecondsOf([&] { cut(text); }));
        return runs;
    }());
    const double base = bench::stablePassMs([&] { measureWhole(text); }, kRepetitions);
    const double maxRatio = 2.0 * std::log2(double(size)) + 4.0;
    const double ratio = ours / base;
    const bool met = ratio <= maxRatio;
    std::printf("%lld characters: TruncString %.3f ms, baseline (one measurement of the whole caption) %.3f ms, "
                "ratio %.2f (target <= %.1f) %s\n",
                static_cast<long long>(size), ours, base, ratio, maxRatio, met ? "met" : "MISSED");
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    bool met = measure(6000);
    met = measure(24000) && met;
    return met ? 0 : 1;
}
