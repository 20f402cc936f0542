// Reducing a downloaded page to plain text, timed against one plain pass over the same text, on an
// ordinary page and on one whose script element never closes (the case where a backtracking
// regular expression turns quadratic). Sizes 2 MB and 4 MB show whether the time grows linearly.

#include "BenchTiming.h"
#include "common/StringFunctions.h"

#include <QRandomGenerator>
#include <QString>

#include <cstdio>

namespace {

constexpr double kMaxRatioToBaseline = 10.0;
constexpr double kMaxGrowthForDoubleSize = 2.5;
// Each size gets many turns, so that each meets a quiet one.
constexpr int kRepetitions = 25;

volatile qsizetype sink = 0;

// A page of the given size in characters: a head with a title, then paragraphs of words with
// links, entities, line ends and indentation; with scripts it also holds closed script elements,
// without them it opens a script element at the start and never closes one.
QString makePage(qsizetype size, bool closedScripts)
{
    static const char* const words[] = {"keyword", "research", "ranking", "search", "engine", "site",
                                        "page", "content", "traffic", "link", "the", "and", "of"};
    QRandomGenerator random(42);
    QString page;
    page.reserve(size + 256);
    page += closedScripts ? QStringLiteral("<html>\r\n<head><title>Generated page</title>\r\n")
                          : QStringLiteral("<script type=\"text/javascript\">var start = 1;\r\n<html><head>"
                                           "<title>Generated page</title>\r\n");
    page += QStringLiteral("</head>\r\n<body class=\"main\">\r\n");
    while (page.size() < size) {
        const int kind = random.bounded(20);
        if (kind == 0 && closedScripts) {
            page += QStringLiteral("<script type=\"text/javascript\">\r\n\tif (a < b && c > d) { go(); }\r\n</script>\r\n");
        } else if (kind == 0) {
            page += QStringLiteral("<SCRIPT src=\"x.js\">");
        } else if (kind == 1) {
            page += QStringLiteral("<a href=\"http://www.example.com/page.html\">link</a> ");
        } else if (kind == 2) {
            page += QStringLiteral("&nbsp;&amp; &#169; ");
        } else if (kind == 3) {
            page += QStringLiteral("</p>\r\n\t<p>");
        } else {
            for (int i = random.bounded(3, 12); i > 0; --i)
                page += QLatin1String(words[random.bounded(int(std::size(words)))]) + QLatin1Char(' ');
        }
    }
    page.truncate(size);
    return page;
}

void strip(const QString& page)
{
    sink = sink + StringFunctions::StripHTMLTags(page, true).size();
}

void countAngles(const QString& page)
{
    qsizetype count = 0;
    for (const QChar c : page) {
        if (c == QLatin1Char('<'))
            ++count;
    }
    sink = sink + count;
}

bool measure(const char* name, bool closedScripts)
{
    constexpr qsizetype megabyte = 1024 * 1024;
    const QString page2 = makePage(2 * megabyte, closedScripts);
    const QString page4 = makePage(4 * megabyte, closedScripts);
    // The two sizes in turns, so both meet the machine in the same state; the baseline pass, well
    // under a millisecond, repeated until its timing is stable.
    const auto [ours2, ours4] = bench::fastestInTurns(
        kRepetitions, [&] { strip(page2); }, [&] { strip(page4); });
    const double base2 = bench::stablePassMs([&] { countAngles(page2); }, kRepetitions);
    const double ratio = ours2 / base2;
    const double growth = ours4 / ours2;
    const bool ratioMet = ratio <= kMaxRatioToBaseline;
    const bool growthMet = growth <= kMaxGrowthForDoubleSize;
    std::printf("%s\n", name);
    std::printf("  2 MB: StripHTMLTags %.3f ms, baseline (one pass counting '<') %.3f ms, ratio %.2f "
                "(target <= %.1f) %s\n",
                ours2, base2, ratio, kMaxRatioToBaseline, ratioMet ? "met" : "MISSED");
    std::printf("  4 MB: StripHTMLTags %.3f ms, %.2f times the 2 MB time (target <= %.1f) %s\n", ours4, growth,
                kMaxGrowthForDoubleSize, growthMet ? "met" : "MISSED");
    return ratioMet && growthMet;
}

} // namespace

int main()
{
    bool met = measure("page with closed script elements", true);
    met = measure("page opening a script element that never closes", false) && met;
    return met ? 0 : 1;
}
