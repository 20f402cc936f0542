// Cutting a long caption to fit a button (the skinned and the dark push buttons cut theirs in the
// middle): timed against one measurement of the whole caption. The cut is found by halving, so it
// costs a few measurements, about log2 of the length; a caption four times as long may take a
// little more than four times as long, never sixteen.

#include "BenchTiming.h"
#include "common/StringFunctions.h"

#include <QGuiApplication>
#include <QString>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kRepetitions = 9;
constexpr int kRoom = 126; // a skinned button 148 pixels wide
constexpr double kMaxGrowthForFourTimes = 6.0;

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString short6000 = caption(6000);
    const QString long24000 = caption(24000);
    const auto [ours6000, ours24000] = bench::fastestInTurns(
        kRepetitions, [&] { cut(short6000); }, [&] { cut(long24000); });
    const double base6000 = bench::stablePassMs([&] { measureWhole(short6000); }, kRepetitions);
    // Halving measures about log2(n) forms, each up to the whole caption's length, plus the whole.
    const double maxRatio = 2.0 * std::log2(6000.0) + 4.0;
    const double ratio = ours6000 / base6000;
    const double growth = ours24000 / ours6000;
    const bool ratioMet = ratio <= maxRatio;
    const bool growthMet = growth <= kMaxGrowthForFourTimes;
    std::printf("6,000 characters: TruncString %.3f ms, baseline (one measurement of the whole caption) %.3f ms, "
                "ratio %.2f (target <= %.1f) %s\n",
                ours6000, base6000, ratio, maxRatio, ratioMet ? "met" : "MISSED");
    std::printf("24,000 characters: TruncString %.3f ms, %.2f times the 6,000-character time (target <= %.1f) %s\n",
                ours24000, growth, kMaxGrowthForFourTimes, growthMet ? "met" : "MISSED");
    return ratioMet && growthMet ? 0 : 1;
}
