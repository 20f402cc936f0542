// A credits text made of style tags and short runs of text between them, 16 KB and 64 KB of it,
// put into the about box with its tags turned into styles. Four times the text must take at most
// five times as long: the tags are read in one pass.

#include "BenchTiming.h"
#include "support/AboutWindow.h"

#include <QApplication>

#include <cstdio>
#include <vector>

namespace {

constexpr qsizetype kSmall = 16 * 1024;
constexpr int kSizeStep = 4;
constexpr double kMaxGrowth = 5.0;
constexpr int kRuns = 5;

QString makeCredits(qsizetype size)
{
    static const char* const pieces[] = {"<b>",  "bold ",   "</b>", "<i>",    "italic\r", "</i>", "<font size=\"14\">",
                                         "big ", "</font>", "<u>",  "plain ", "</u>"};
    QString text;
    for (int i = 0; text.size() < size; ++i)
        text += QLatin1String(pieces[i % std::size(pieces)]);
    return text;
}

double timeFor(qsizetype size)
{
    const QString text = makeCredits(size);
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run)
        runs.push_back(bench::millisecondsOf([&] { AboutWindow::instance()->SetCreditsFieldText(text, true); }));
    return bench::median(runs);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const double small = timeFor(kSmall);
    const double large = timeFor(kSmall * kSizeStep);
    const double growth = large / small;
    const bool met = growth <= kMaxGrowth;
    std::printf("credits text with style tags\n");
    std::printf("  %4lld KB  %9.3f ms\n", static_cast<long long>(kSmall / 1024), small);
    std::printf("  %4lld KB  %9.3f ms\n", static_cast<long long>(kSmall * kSizeStep / 1024), large);
    std::printf("  growth    %9.2fx    target: at most %.0fx for %dx the text  -> %s\n", growth, kMaxGrowth, kSizeStep,
                met ? "met" : "MISSED");
    delete AboutWindow::instance();
    return met ? 0 : 1;
}
