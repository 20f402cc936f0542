// The readers of downloaded pages (the tag parser and the two meta-tag readers), on an ordinary page
// and on one that opens a script element at the start and never closes it. The tag parser is timed
// against a plain reader that finds every tag the same way and reads its name and attributes in
// plain code (target: within 3 times, as it also keeps its own copy of each tag, rewrites line
// ends and reads server scripts in values); the meta-tag readers, which look for "<meta" through
// the page, against one plain pass counting its '<' characters (target: within 10 times). Each
// runs at 2 MB and 4 MB to show that its time grows linearly with the page: the sizes are timed in
// turns and the fastest run of each is kept; the baseline passes are repeated until their timings
// are stable. The page stripper has a benchmark of its own (bench/striphtml).

#include "BenchTiming.h"
#include "research/net/HTMLParse.h"
#include "research/net/HTMLParseRoutines.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

constexpr double kRatioTarget = 10.0;
constexpr double kTagRatioTarget = 3.0;
constexpr double kGrowthTarget = 2.5;
// Each size gets many turns, so that each meets a quiet one.
constexpr int kRuns = 25;
constexpr qsizetype kMegabyte = 1024 * 1024;

volatile qsizetype g_sink = 0;

// A page of `size` characters: a head with a title and meta tags, a body of paragraphs with
// links, images, comments, attributes written every way the parser accepts (quoted, unquoted,
// bare, spaces around "=", line breaks and tabs) and more meta tags; the keywords and refresh
// tags stand at the very end, so the readers go through the whole page.
QString generatePage(qsizetype size, bool unclosedScript)
{
    static const char* const vocabulary[] = {"keyword", "organizer", "research", "meta",   "ranking", "site",
                                             "search",  "content",   "link",     "domain", "a",       "to"};
    QRandomGenerator random(7);
    QString page;
    page.reserve(size + 512);
    if (unclosedScript)
        page += QStringLiteral("<script language=\"javascript\">\r\nvar x = '<p>';\r\n");
    page += QStringLiteral("<html>\r\n<head>\r\n<title>A generated page</title>\r\n"
                           "<meta name=\"description\" content=\"A page made for timing\">\r\n"
                           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
                           "</head>\r\n<body bgcolor=#ffffff>\r\n");
    const QString tail = QStringLiteral("<meta name=\"keywords\" content=\"one, two, three\">"
                                        "<meta http-equiv=\"refresh\" content=\"0; URL=/next.html\"></body></html>");
    while (page.size() < size - tail.size()) {
        switch (random.bounded(12)) {
        case 0:
            page += QStringLiteral("<a href=\"/pages/item.html?id=1&amp;s=2\" title='An item' class=link>item</a> ");
            break;
        case 1:
            page += QStringLiteral("<img src=pic.png width = 20\r\n\theight= 10 alt=\"\" border=0 />");
            break;
        case 2:
            page += QStringLiteral("<input type=\"checkbox\" checked name=\"c\">");
            break;
        case 3:
            page += QStringLiteral("<!-- a comment with <b>markup</b> inside -->\r\n");
            break;
        case 4:
            page += QStringLiteral("<meta property=\"og:title\" content=\"Timing\">\r\n");
            break;
        case 5:
            page += QStringLiteral("</p>\r\n<p class=\"text\">");
            break;
        default:
            for (int words = random.bounded(4, 14); words > 0; --words) {
                page += QLatin1String(vocabulary[random.bounded(int(std::size(vocabulary)))]);
                page += QLatin1Char(' ');
            }
        }
    }
    page += tail;
    page.truncate(size);
    return page;
}

void countAngles(const QString& page)
{
    qsizetype angles = 0;
    for (const QChar c : page)
        angles += c == u'<' ? 1 : 0;
    g_sink = g_sink + angles;
}

// Calls visit(open, close) for every tag of the page, from a '<' to the next '>'.
template <typename Visit> void forEachTag(QStringView page, Visit&& visit)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype open = page.indexOf(u'<', from);
        const qsizetype close = open < 0 ? -1 : page.indexOf(u'>', open);
        if (close < 0)
            return;
        visit(open, close);
        from = close + 1;
    }
}

// The tag parser's baseline: every tag found as parseEveryTag finds it and read in plain code, the
// way the parser reads it: the name up to white space or ">", then each attribute's name and value
// (double-quoted, single-quoted, unquoted or none), white space around "=" allowed, line ends and
// tabs taken as spaces. The ranges go into one reused list and point into the page: nothing is
// copied, where the parser keeps its own copy of the tag for the table it hands out.
struct Range {
    qsizetype at;
    qsizetype length;
};

void readTagsPlainly(const QString& page)
{
    static std::vector<Range> ranges;
    const char16_t* const text = reinterpret_cast<const char16_t*>(page.constData());
    const auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    qsizetype withAttributes = 0;
    forEachTag(page, [&](qsizetype open, qsizetype close) {
        ranges.clear();
        qsizetype i = open + 1;
        while (i < close && !space(text[i]))
            ++i;
        ranges.push_back({open + 1, i - open - 1});
        if (text[open + 1] == u'!')
            return; // comments and declarations hold no attributes
        while (i < close) {
            while (i < close && space(text[i]))
                ++i;
            const qsizetype nameAt = i;
            while (i < close && text[i] != u'=' && !space(text[i]))
                ++i;
            const qsizetype nameEnd = i;
            while (i < close && space(text[i]))
                ++i;
            if (i >= close || text[i] != u'=') {
                if (nameEnd > nameAt)
                    ranges.push_back({nameAt, nameEnd - nameAt});
                continue;
            }
            ++i;
            while (i < close && space(text[i]))
                ++i;
            qsizetype valueAt = i;
            if (i < close && (text[i] == u'"' || text[i] == u'\'')) {
                const char16_t quote = text[i];
                valueAt = ++i;
                while (i < close && text[i] != quote)
                    ++i;
            } else {
                while (i < close && !space(text[i]))
                    ++i;
            }
            ranges.push_back({nameAt, nameEnd - nameAt});
            ranges.push_back({valueAt, i - valueAt});
            if (i < close)
                ++i;
        }
        withAttributes += ranges.size() > 1 ? 1 : 0;
    });
    g_sink = g_sink + withAttributes;
}

// The tag parser on every tag of the page, one parser for all, as the meta-tag readers use it.
void parseEveryTag(const QString& page)
{
    HTMLParse parser;
    const QStringView text(page);
    qsizetype withAttributes = 0;
    forEachTag(text, [&](qsizetype open, qsizetype close) {
        withAttributes += parser.ParseTag(text.mid(open, close + 1 - open)).isEmpty() ? 0 : 1;
    });
    g_sink = g_sink + withAttributes;
}

void readKeywords(const QString& page)
{
    QStringList keywords;
    g_sink = g_sink + HTMLParseRoutines::GetMetaKeywords(page, keywords) + keywords.size();
}

void readRefresh(const QString& page)
{
    QString target;
    g_sink = g_sink + HTMLParseRoutines::GetRedirectionURL(page, target) + target.size();
}

struct Reader {
    const char* name;
    void (*run)(const QString&);
    // The baseline that does the same work in plain code; null for the pass counting '<'.
    void (*baseline)(const QString&);
    double ratioTarget;
};

bool measurePages(const char* title, bool unclosedScript)
{
    const QString small = generatePage(2 * kMegabyte, unclosedScript);
    const QString large = generatePage(4 * kMegabyte, unclosedScript);
    // The passes take a few milliseconds or less: each is repeated until its timing is stable.
    const double angles = bench::stablePassMs([&] { countAngles(small); }, kRuns);
    const double plainTags = bench::stablePassMs([&] { readTagsPlainly(small); }, kRuns);
    std::printf("%s\n  baseline A, one pass counting '<' over 2 MB: %.3f ms\n"
                "  baseline B, every tag found and its name and attributes read in plain code, 2 MB: %.3f ms\n",
                title, angles, plainTags);

    static const Reader readers[] = {
        {"ParseTag on every tag", parseEveryTag, readTagsPlainly, kTagRatioTarget},
        {"GetMetaKeywords", readKeywords, nullptr, kRatioTarget},
        {"GetRedirectionURL", readRefresh, nullptr, kRatioTarget},
    };
    bool allMet = true;
    for (const Reader& reader : readers) {
        allMet = bench::compareSizes(
                     reader.name, "2 MB", "4 MB", kRuns, [&](bool isLarge) { reader.run(isLarge ? large : small); },
                     reader.baseline ? "B" : "A", reader.baseline ? plainTags : angles, reader.ratioTarget,
                     kGrowthTarget)
            && allMet;
    }
    return allMet;
}

} // namespace

int main()
{
    bool met = measurePages("ordinary page", false);
    met = measurePages("page opening a script element that never closes", true) && met;
    return met ? 0 : 1;
}
