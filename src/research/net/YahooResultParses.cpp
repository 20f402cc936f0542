#include "research/net/YahooResultParses.h"

#include "common/TextDecoding.h"
#include "common/XmlTagScanner.h"

#include <QXmlStreamReader>

#include <utility>

namespace {

// Text that holds only white space is no node: indentation between elements yields nothing.
bool isNode(const QXmlStreamReader& reader)
{
    switch (reader.tokenType()) {
    case QXmlStreamReader::Characters:
        return !reader.isWhitespace();
    case QXmlStreamReader::StartElement:
    case QXmlStreamReader::Comment:
    case QXmlStreamReader::ProcessingInstruction:
    case QXmlStreamReader::EntityReference:
        return true;
    default:
        return false;
    }
}

} // namespace

struct YahooResultParses::Reading {
    QByteArray charset;
    // The reply's bytes until Finish; then the reader holds its text.
    QByteArray bytes;
    QXmlStreamReader reader;
    bool done = false;
    bool refused = false;
    // The root element has ended and nothing but the document's end came after it.
    bool ended = false;

    int depth = 0;
    bool sawRoot = false;
    // Results are read until the first child of the root without a node of its own; the rest is
    // still read, so that a reply malformed further on is refused. Inside a child of the root it
    // also tells whether that child is a result.
    bool collecting = true;
    // Inside a result element: whether its first node has come, and that node's text.
    bool firstNodeSeen = false;
    QString firstText;
};

YahooResultParses::YahooResultParses()
    : m_reading(std::make_unique<Reading>())
{
}

YahooResultParses::YahooResultParses(const QString& xml)
    : YahooResultParses()
{
    if (xml.size() > kMaxSize) {
        m_reading->refused = true;
    } else {
        SetCharset("UTF-8");
        AddData(xml.toUtf8());
    }
    Finish();
}

YahooResultParses::~YahooResultParses() = default;

void YahooResultParses::SetCharset(const QByteArray& charset)
{
    m_reading->charset = charset;
}

void YahooResultParses::AddData(const QByteArray& bytes)
{
    Reading& r = *m_reading;
    if (r.refused || r.done)
        return;
    if (r.bytes.size() + bytes.size() > kMaxSize) {
        r.refused = true;
        r.bytes = QByteArray();
        return;
    }
    r.bytes += bytes;
}

void YahooResultParses::Finish()
{
    Reading& r = *m_reading;
    if (r.done)
        return;
    r.done = true;
    if (!r.refused) {
        // Decoded and scanned whole: a byte-order mark, a character or a tag cut between two
        // pieces reads as the whole reply does.
        const QString text = TextDecoding::decodeXml(std::exchange(r.bytes, QByteArray()), r.charset);
        if (XmlTagScanner::acceptable(text)) {
            r.reader.addData(text);
            readTokens();
        } else {
            r.refused = true;
        }
    }
    Readable = !r.refused && r.ended && r.sawRoot && r.depth == 0;
    if (!Readable)
        OutPut.clear();
}

void YahooResultParses::readTokens()
{
    Reading& r = *m_reading;
    QXmlStreamReader& reader = r.reader;
    while (!r.refused && !r.ended) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid) {
            // The reader has the whole reply: a document that stops early is cut off.
            r.refused = true;
            return;
        }
        if (token == QXmlStreamReader::EndDocument) {
            r.ended = true;
            return;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (++r.depth > kMaxDepth) {
                r.refused = true;
                return;
            }
            if (r.depth == 1) {
                if (reader.name() != QLatin1String("ResultSet")) {
                    r.refused = true;
                    return;
                }
                r.sawRoot = true;
            }
            if (r.depth == 2 && r.collecting) {
                r.firstNodeSeen = false;
                r.firstText.clear();
            } else if (r.depth == 3 && r.collecting && !r.firstNodeSeen) {
                // An element as the first node has no value of its own.
                r.firstNodeSeen = true;
            }
            continue;
        }
        if (token == QXmlStreamReader::EndElement) {
            if (r.depth == 2 && r.collecting) {
                if (r.firstNodeSeen)
                    OutPut.append(std::exchange(r.firstText, QString()));
                else
                    r.collecting = false;
            }
            --r.depth;
            continue;
        }
        if (!isNode(reader))
            continue;
        if (r.depth == 1) {
            // Text, a comment or an instruction directly in the root ends the list.
            r.collecting = false;
        } else if (r.depth == 2 && r.collecting && !r.firstNodeSeen) {
            r.firstNodeSeen = true;
            r.firstText = token == QXmlStreamReader::ProcessingInstruction
                ? reader.processingInstructionData().toString()
                : reader.text().toString();
        }
    }
}
