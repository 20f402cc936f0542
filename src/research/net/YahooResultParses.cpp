#include "research/net/YahooResultParses.h"

#include "common/XmlTagScanner.h"

#include <QXmlStreamReader>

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

YahooResultParses::YahooResultParses(const QString& xml)
{
    // A tag the reader would take quadratic time over is refused before it sees it.
    if (xml.size() > kMaxSize || !XmlTagScanner::acceptable(xml))
        return;
    QXmlStreamReader reader(xml);
    int depth = 0;
    bool sawRoot = false;
    // Results are read until the first child of the root without a node of its own; the rest is
    // still read, so that a reply cut off or malformed further on is refused. Inside a child of
    // the root it also tells whether that child is a result.
    bool collecting = true;
    // Inside a result element: whether its first node has come, and that node's text.
    bool firstNodeSeen = false;
    QString firstText;

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > kMaxDepth)
                break;
            if (depth == 1) {
                if (reader.name() != QLatin1String("ResultSet"))
                    return;
                sawRoot = true;
            }
            if (depth == 2 && collecting) {
                firstNodeSeen = false;
                firstText.clear();
            } else if (depth == 3 && collecting && !firstNodeSeen) {
                // An element as the first node has no value of its own.
                firstNodeSeen = true;
            }
            continue;
        }
        if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && collecting) {
                if (firstNodeSeen)
                    OutPut.append(firstText);
                else
                    collecting = false;
            }
            --depth;
            continue;
        }
        if (!isNode(reader))
            continue;
        if (depth == 1) {
            // Text, a comment or an instruction directly in the root ends the list.
            collecting = false;
        } else if (depth == 2 && collecting && !firstNodeSeen) {
            firstNodeSeen = true;
            firstText = token == QXmlStreamReader::ProcessingInstruction ? reader.processingInstructionData().toString()
                                                                         : reader.text().toString();
        }
    }
    if (reader.hasError() || !sawRoot || depth != 0 || !reader.atEnd()) {
        OutPut.clear();
        return;
    }
    Readable = true;
}
