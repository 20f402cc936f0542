#include "research/net/YahooResultParses.h"

#include "common/XmlTagScanner.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

#include <optional>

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
    QXmlStreamReader reader;
    QByteArray charset;
    // Made at the first piece, from its byte-order mark or the declared character set; it keeps
    // a character cut between two pieces for the next.
    std::optional<QStringDecoder> decoder;
    // A tag the reader would take quadratic time over is refused before the reader sees it.
    XmlTagScanner scanner;
    qsizetype received = 0;
    bool refused = false;
    // The root element has ended: the document is whole, and whatever follows is not read.
    bool ended = false;

    int depth = 0;
    bool sawRoot = false;
    // Results are read until the first child of the root without a node of its own; the rest is
    // still read, so that a reply cut off or malformed further on is refused. Inside a child of
    // the root it also tells whether that child is a result.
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

bool YahooResultParses::Refused() const
{
    return m_reading->refused;
}

void YahooResultParses::AddData(const QByteArray& bytes)
{
    Reading& r = *m_reading;
    if (r.refused || r.ended || bytes.isEmpty())
        return;
    r.received += bytes.size();
    if (r.received > kMaxSize) {
        r.refused = true;
        return;
    }
    if (!r.decoder) {
        const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
        QStringDecoder declared(r.charset.constData());
        r.decoder.emplace(marked                   ? QStringDecoder(*marked)
                              : declared.isValid() ? std::move(declared)
                                                   : QStringDecoder(QStringConverter::Utf8));
    }
    const QString text = (*r.decoder)(bytes);
    if (!r.scanner.feed(QStringView(text))) {
        r.refused = true;
        return;
    }
    // Text handed over is read as it is: the document's own encoding declaration does not apply.
    r.reader.addData(text);
    readAvailable();
}

void YahooResultParses::readAvailable()
{
    Reading& r = *m_reading;
    QXmlStreamReader& reader = r.reader;
    while (!r.refused && !r.ended) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid) {
            // The end of what has arrived so far: the next piece goes on from here.
            if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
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

void YahooResultParses::Finish()
{
    Reading& r = *m_reading;
    Readable = !r.refused && r.ended && r.sawRoot && r.depth == 0;
    if (!Readable)
        OutPut.clear();
}
