// A credits text made of style tags and short runs of text between them, 64 KB and 256 KB of it,
// put into the about box with its tags turned into styles. Four times the text must take at most
// five times as long: the tags are read in one pass.

#include "BenchTiming.h"
#include "support/AboutWindow.h"

#include <QApplication>

namespace {

constexpr qsizetype kSmall = 64 * 1024;
constexpr int kSizeStep = 4;
constexpr double kMaxGrowth = 5.0;
// The small text takes a few milliseconds: many turns give each size a quiet one.
constexpr int kRuns = 41;

QString makeCredits(qsizetype size)
{
    static const char* const pieces[] = {"<b>",  "bold ",   "</b>", "<i>",    "italic\r", "</i>", "<font size=\"14\">",
                                         "big ", "</font>", "<u>",  "plain ", "</u>"};
    QString text;
    for (int i = 0; text.size() < size; ++i)
        text += QLatin1String(pieces[i % std::size(pieces)]);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString smallText = makeCredits(kSmall);
    const QString largeText = makeCredits(kSmall * kSizeStep);
    const bool met = bench::compareGrowth(
        "credits text with style tags", kSmall / 1024, kSizeStep, kRuns,
        [&](bool large) { AboutWindow::instance()->SetCreditsFieldText(large ? largeText : smallText, true); },
        kMaxGrowth);
    delete AboutWindow::instance();
    return met ? 0 : 1;
}
