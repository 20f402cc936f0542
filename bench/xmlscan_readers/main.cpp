// Each reader of outside text on its own, at 1 MB and at 4 MB of one shape of input: four times
// the input must take at most five times as long. The shapes are those that once made a reader
// slow down with the square of something: declarations of an internal subset (attribute lists
// without defaults, an entity whose text is a large tag), long tokens of a reply fed in the
// socket's pieces, a UTF-16 property list whose value holds a character with a quote as its low
// byte, preferences whose tags sit at the attribute bound with a namespace declaration, and a
// keyword list of one line of commas. Refused inputs are timed to their refusal.

#include "BenchTiming.h"
#include "XmlShapes.h"
#include "app/TransportManager.h"
#include "common/TextDecoding.h"
#include "host/CoreFoundationHost.h"
#include "organizer/KeywordListSplitter.h"
#include "research/net/YahooResultParses.h"

#include <QCoreApplication>
#include <QStringEncoder>

#include <malloc.h>

#include <cstdio>
#include <functional>

namespace {

constexpr qsizetype kSmall = 1024 * 1024;
constexpr int kStep = 4;
constexpr double kMaxGrowth = 5.0;
constexpr int kRuns = 5;
constexpr qsizetype kSocketPiece = 64 * 1024;

volatile qsizetype sink = 0;

using Make = std::function<QByteArray(qsizetype size)>;

// A document of root `root` whose internal subset declares attributes of "e" without defaults.
QByteArray attributeLists(const QByteArray& root, qsizetype size)
{
    QByteArray xml = "<!DOCTYPE " + root + " [";
    for (int i = 0; xml.size() < size; ++i)
        xml += "<!ATTLIST e a" + QByteArray::number(i) + " CDATA #IMPLIED>";
    return xml + "]><" + root + "><e/></" + root + ">";
}

// An entity whose text is a tag of 500 attributes, referenced until the size is reached.
QByteArray entityTags(const QByteArray& root, const QByteArray& element, qsizetype size)
{
    QByteArray tag = "<" + element;
    for (int i = 0; i < 500; ++i)
        tag += " a" + QByteArray::number(i) + "=''";
    QByteArray xml = "<!DOCTYPE " + root + " [<!ENTITY e \"" + tag + "/>\">]><" + root + ">";
    while (xml.size() < size)
        xml += "<" + element + ">&e;</" + element + ">";
    return xml + "</" + root + ">";
}

QByteArray longToken(qsizetype size, const QByteArray& open, const QByteArray& close)
{
    return "<ResultSet><Result>a</Result><Result>" + open + QByteArray(size, 'x') + close + "</Result></ResultSet>";
}

QByteArray shortResults(qsizetype size)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ResultSet xmlns=\"urn:example:srch\">";
    for (int i = 0; xml.size() < size; ++i)
        xml += "<Result>keyword phrase " + QByteArray::number(i) + " &amp; more</Result>\n";
    return xml + "</ResultSet>";
}

// Preferences whose every tag has 255 attributes and one namespace declaration.
QByteArray preferencesAtTheBound(qsizetype size)
{
    return bench::repeatedToSize("<TransportableItem><dictionary>",
                                 bench::emptyElementOfAttributes("x xmlns:n=\"urn:example\"", 255, "\"v\""), size,
                                 "</dictionary></TransportableItem>");
}

QByteArray utf16(const QString& text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder(text);
}

// A UTF-16 property list whose one tag holds a value with U+0122 and then attributes up to the
// size (in bytes).
QByteArray utf16QuoteLike(qsizetype size)
{
    QString xml = QStringLiteral("<plist><dict v=\"\u0122\"");
    for (int i = 0; xml.size() * 2 < size; ++i)
        xml += QStringLiteral(" a%1=\"\"").arg(i);
    return utf16(xml + QStringLiteral("/></plist>"));
}

// A well-formed UTF-16 property list of commented entries with long strings.
QByteArray utf16Strings(qsizetype size)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist version=\"1.0\"><dict>");
    for (int i = 0; xml.size() * 2 < size; ++i)
        xml += QStringLiteral("<!-- entry --><key>k%1</key><string>%2</string>").arg(i).arg(QString(40000, u'x'));
    return utf16(xml + QStringLiteral("</dict></plist>"));
}

void readReply(const QByteArray& xml)
{
    YahooResultParses reply;
    for (qsizetype at = 0; at < xml.size(); at += kSocketPiece)
        reply.AddData(xml.mid(at, kSocketPiece));
    reply.Finish();
    sink = sink + reply.OutPut.size();
}

void readPreferences(const QByteArray& xml)
{
    try {
        sink = sink + TransportManager::parseDocument(QString::fromUtf8(xml)).childNodes().size();
    } catch (const std::exception&) {
        sink = sink + 1;
    }
}

void readPropertyList(const QByteArray& xml)
{
    using namespace cfhost;
    const CFDataRef data = CFDataCreate(reinterpret_cast<const quint8*>(xml.constData()), xml.size());
    CFStringRef error = 0;
    const CFPropertyListRef list = CFPropertyListCreateFromXMLData(data, 0, &error);
    sink = sink + (list ? 1 : 0);
    if (list)
        CFRelease(list);
    if (error)
        CFRelease(error);
    CFRelease(data);
}

// Decoded and cut in the pieces the import reads.
void readKeywordList(const QByteArray& bytes)
{
    constexpr qsizetype piece = 256 * 1024;
    TextDecoding::PieceDecoder decoder;
    KeywordListSplitter splitter;
    QStringList keywords;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        splitter.feed(decoder.decode(QByteArrayView(bytes).sliced(at, qMin(piece, bytes.size() - at))), keywords);
    QString rest;
    decoder.finish(rest);
    splitter.feed(rest, keywords);
    splitter.finish(keywords);
    sink = sink + keywords.size();
}

bool measure(const char* what, const Make& make, void (*read)(const QByteArray&))
{
    const QByteArray small = make(kSmall);
    const QByteArray large = make(kSmall * kStep);
    return bench::compareGrowth(
        what, kSmall / 1024, kStep, kRuns, [&](bool isLarge) { read(isLarge ? large : small); }, kMaxGrowth);
}

} // namespace

int main(int argc, char** argv)
{
    // The allocator hands buffers of a few megabytes out as fresh mappings, except after it has
    // freed one of that size: then the 1 MB inputs reuse warm memory while the 4 MB ones fault in
    // new pages every run, which on a virtual machine costs more than the reading. Both sizes keep
    // their memory, so the growth is the readers' own.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    bool met = true;
    const auto check = [&](const char* what, const Make& make, void (*read)(const QByteArray&)) {
        met = measure(what, make, read) && met;
    };
    std::printf("Reply reader (fed in 64 KiB pieces)\n");
    check("reply: attribute lists without defaults", [](qsizetype n) { return attributeLists("ResultSet", n); },
          readReply);
    check("reply: an entity that is a tag of 500 attributes",
          [](qsizetype n) { return entityTags("ResultSet", "Result", n); }, readReply);
    check("reply: one long character data section",
          [](qsizetype n) { return longToken(n, "<![CDATA[", "]]>"); }, readReply);
    check("reply: one long comment", [](qsizetype n) { return longToken(n, "<!--", "-->"); }, readReply);
    check("reply: short results", shortResults, readReply);
    std::printf("Preferences reader\n");
    check("preferences: attribute lists without defaults",
          [](qsizetype n) { return attributeLists("TransportableItem", n); }, readPreferences);
    check("preferences: an entity that is a tag of 500 attributes",
          [](qsizetype n) { return entityTags("TransportableItem", "x", n); }, readPreferences);
    check("preferences: tags of 255 attributes and a namespace declaration", preferencesAtTheBound,
          readPreferences);
    std::printf("Property list reader\n");
    check("property list: attribute lists without defaults", [](qsizetype n) { return attributeLists("plist", n); },
          readPropertyList);
    check("property list: an entity that is a tag of 500 attributes",
          [](qsizetype n) { return entityTags("plist", "dict", n); }, readPropertyList);
    check("property list: UTF-16, attributes behind a value holding U+0122", utf16QuoteLike, readPropertyList);
    check("property list: UTF-16, comments and strings of 40,000 characters", utf16Strings, readPropertyList);
    std::printf("Keyword list reader\n");
    check("keyword list: one line of commas", [](qsizetype n) { return QByteArray(n * 1400 / 1024, ','); },
          readKeywordList);
    return met ? 0 : 1;
}
