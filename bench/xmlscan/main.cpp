// The look over XML that refuses tags with too many attributes, at 2 MB and at 8 MB: the time
// must grow with the size and no faster. Two shapes: a service reply of many short results, and
// a document whose every tag sits at the attribute bound (the most work a tag can ask for). A
// plain pass over the same bytes, counting '<', is shown beside it (no target: the scan's bound is
// its growth); the scan reads decoded text, fed in pieces of 16 Ki characters.

#include "BenchTiming.h"
#include "XmlShapes.h"
#include "common/XmlTagScanner.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace {

constexpr int kStep = 4;
constexpr double kMaxGrowth = 5.0;
constexpr int kRuns = 7;
constexpr qsizetype kPiece = 16 * 1024;

volatile qsizetype sink = 0;

QByteArray replyOf(qsizetype size)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE ResultSet PUBLIC \"-//x\" \"it's.dtd\">\n<ResultSet "
                     "xmlns=\"urn:example:srch\" totalResultsAvailable=\"50\">";
    for (int i = 0; xml.size() < size; ++i)
        xml += "<Result rank=\"" + QByteArray::number(i) + "\">keyword phrase &amp; more</Result><!-- > -->\n";
    return xml + "</ResultSet>";
}

QByteArray tagsAtTheBoundOf(qsizetype size)
{
    return bench::repeatedToSize(
        "<root>", bench::emptyElementOfAttributes("item", XmlTagScanner::kMaxAttributes, "'x>y'"), size, "</root>");
}

void scan(const QString& xml)
{
    XmlTagScanner scanner;
    bool accepted = true;
    for (qsizetype at = 0; at < xml.size(); at += kPiece)
        accepted = scanner.feed(QStringView(xml).sliced(at, qMin(kPiece, xml.size() - at)));
    if (!accepted)
        std::printf("  (refused: %s)\n", qPrintable(scanner.problem()));
    sink = sink + (accepted ? 1 : 0);
}

void plainPass(const QByteArray& xml)
{
    qsizetype count = 0;
    for (const char c : xml)
        count += c == '<';
    sink = sink + count;
}

bool measure(const char* name, QByteArray (*make)(qsizetype))
{
    constexpr qsizetype megabyte = 1024 * 1024;
    const QByteArray small = make(2 * megabyte);
    const QByteArray large = make(2 * kStep * megabyte);
    const QString smallText = QString::fromLatin1(small);
    const QString largeText = QString::fromLatin1(large);
    // The pass takes well under a millisecond: it is repeated until its timing is stable.
    const double baseline = bench::stablePassMs([&] { plainPass(small); }, kRuns);
    std::printf("%s\n  baseline, a plain pass over the 2 MB counting '<': %.3f ms\n", name, baseline);
    return bench::compareSizes(
        "XmlTagScanner", "2 MB", "8 MB", kRuns, [&](bool isLarge) { scan(isLarge ? largeText : smallText); }, "", baseline, 0,
        kMaxGrowth);
}

} // namespace

int main()
{
    bool met = measure("service reply of short results", replyOf);
    met = measure("every tag at the attribute bound", tagsAtTheBoundOf) && met;
    return met ? 0 : 1;
}
