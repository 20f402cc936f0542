/*
 * Writes values as XML and reads them back. Value classes build their elements through
 * NewXMLElement and NewXMLText, which check names and drop characters XML 1.0 can't hold, all in
 * the one static factory document. Save then streams a value's element under a TransportableItem
 * root, writing carriage returns as references. parseDocument builds a document from text under
 * depth and tag checks, and DecodeTransportableItem picks the value class from an element's name
 * and lets that class's constructor read the element. The remaining helpers are conversions shared
 * by the value classes.
 */
#include "app/TransportManager.h"

#include "app/TransportableArray.h"
#include "app/TransportableBinary.h"
#include "app/TransportableBoolean.h"
#include "app/TransportableColor.h"
#include "app/TransportableDictionary.h"
#include "app/TransportableDouble.h"
#include "app/TransportableFolderItem.h"
#include "app/TransportableInteger.h"
#include "app/TransportableString.h"
#include "common/RuntimeException.h"
#include "common/XmlTagScanner.h"

#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace TransportManager {

namespace {

// Only these four count as XML whitespace; a no-break space or other Unicode space is content, so
// such text is kept as a child.
bool isXmlWhitespace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Tab, line feed and carriage return are the only control characters allowed; U+FFFE, U+FFFF and
// lone surrogate code units fall outside every range.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Keeps only the characters XML 1.0 can hold; unpaired surrogates go too.
QString xmlCharactersOnly(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A complete pair always encodes a code point from U+10000 to U+10FFFF, which XML allows,
        // so it is kept without testing. Example: "a", U+0001, "b" gives "ab"; "a" followed by a
        // lone high surrogate gives "a".
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.append(c);
            kept.append(text.at(++i));
        } else if (!c.isSurrogate() && isXmlChar(c.unicode())) {
            kept.append(c);
        }
    }
    return kept;
}

// A name is valid when "<name/>" parses as exactly one element of that name.
bool isValidElementName(const QString& name)
{
    // Names already accepted skip the trial parse; only valid names are stored, so the cache grows
    // by one per distinct valid name.
    static QSet<QString> known;
    if (known.contains(name))
        return true;
    if (name.isEmpty())
        return false;
    // With namespace processing off, a prefixed name such as "p:item" is compared whole and its
    // undeclared prefix is not an error.
    QXmlStreamReader reader(QLatin1Char('<') + name + QLatin1String("/>"));
    reader.setNamespaceProcessing(false);
    bool sameName = false;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            sameName = reader.qualifiedName() == name && reader.attributes().isEmpty();
    }
    if (reader.hasError() || !sameName)
        return false;
    known.insert(name);
    return true;
}

// Writes text as character data, a carriage return as a reference: a reader would turn a bare one
// into a line feed.
void writeText(QXmlStreamWriter& writer, const QString& text)
{
    qsizetype from = 0;
    // Each carriage return splits the text: the part before it goes out as characters and the
    // return as "&#xd;". Example: "a\r\nb" writes "a", "&#xd;", then "\nb".
    for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r', from)) {
        writer.writeCharacters(text.mid(from, cr - from));
        writer.writeEntityReference(QStringLiteral("#xd"));
        from = cr + 1;
    }
    // With no carriage return, from is still 0 and the text is written whole without a copy.
    writer.writeCharacters(from == 0 ? text : text.mid(from));
}

// Writes node and what it holds.
void writeNode(QXmlStreamWriter& writer, const QDomNode& node)
{
    // Only elements, text and CDATA are written; comments and processing instructions are dropped,
    // and attributes never, since only the name and children are copied. Recursion goes one call
    // per nesting level.
    switch (node.nodeType()) {
    case QDomNode::ElementNode:
        writer.writeStartElement(node.nodeName());
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            writeNode(writer, child);
        writer.writeEndElement();
        break;
    case QDomNode::TextNode:
        writeText(writer, node.nodeValue());
        break;
    case QDomNode::CDATASectionNode:
        writer.writeCDATA(node.nodeValue());
        break;
    default:
        break;
    }
}

// Fits each value class's node constructor to the one function-pointer type the table below needs.
template <typename Item>
TransportableItemRef read(const QDomNode& element)
{
    return std::make_shared<Item>(element);
}

using Reader = TransportableItemRef (*)(const QDomNode&);

// The reader of the class that element's name picks, or none for a name this version does not know.
Reader readerFor(const QDomNode& element)
{
    // In this order; the first name that matches picks the class.
    static const std::pair<QString, Reader> readers[] = {
        {QStringLiteral("string"), &read<TransportableString>},
        {QStringLiteral("binary"), &read<TransportableBinary>},
        {QStringLiteral("integer"), &read<TransportableInteger>},
        {QStringLiteral("double"), &read<TransportableDouble>},
        {QStringLiteral("boolean"), &read<TransportableBoolean>},
        {QStringLiteral("color"), &read<TransportableColor>},
        {QStringLiteral("array"), &read<TransportableArray>},
        {QStringLiteral("dictionary"), &read<TransportableDictionary>},
        {QStringLiteral("file"), &read<TransportableFolderItem>},
    };
    // isNamed ignores letter case, so an element "String" also picks TransportableString.
    for (const auto& [name, reader] : readers) {
        if (isNamed(element, name))
            return reader;
    }
    return nullptr;
}

} // namespace

QDomDocument& myXMLDoc()
{
    // A function-local static, so it is built on the first call and shared by every element and
    // text node made afterwards.
    static QDomDocument document;
    return document;
}

QDomElement NewXMLElement(const QString& name)
{
    // The name is checked before anything is made, so a refused name leaves nothing behind in the
    // factory document.
    if (!isValidElementName(name))
        throw XmlDomException(QStringLiteral("Invalid XML element name: \"%1\"").arg(name));
    return myXMLDoc().createElement(name);
}

QDomText NewXMLText(const QString& text)
{
    return myXMLDoc().createTextNode(xmlCharactersOnly(text));
}

QString Save(const TransportableItem& item)
{
    QString text;
    QXmlStreamWriter writer(&text);
    // A value whose element is null leaves an empty "TransportableItem" root, which
    // DecodeTransportableItem refuses with NilObjectException. No XML declaration is written.
    writer.writeStartElement(QStringLiteral("TransportableItem"));
    const QDomElement element = item.AsXMLElement();
    if (!element.isNull())
        writeNode(writer, element);
    writer.writeEndElement();
    return text;
}

TransportableItemRef DecodeTransportableItem(const QDomNode& node)
{
    // A null node gives a null value without raising.
    if (node.isNull())
        return nullptr;
    QDomNode element = node;
    if (node.isDocument()) {
        element = node.toDocument().documentElement();
        if (element.isNull())
            throw NilObjectException(QStringLiteral("The XML document has no root element"));
    }
    // The root is unwrapped to its first significant child and any further children are ignored;
    // an element not named TransportableItem is decoded as a value itself.
    if (element.isElement() && isNamed(element, QStringLiteral("TransportableItem"))) {
        const QList<QDomNode> children = significantChildren(element);
        if (children.isEmpty())
            throw NilObjectException(QStringLiteral("TransportableItem holds no value"));
        element = children.first();
    }
    // A text or CDATA child, as in "<TransportableItem>5</TransportableItem>", ends here and gives
    // null.
    if (!element.isElement())
        return nullptr;

    const Reader reader = readerFor(element);
    return reader ? reader(element) : nullptr;
}

bool isKnownValue(const QDomNode& node)
{
    return node.isElement() && readerFor(node) != nullptr;
}

QDomDocument parseDocument(const QString& text)
{
    // A tag the reader would take quadratic time over makes the text as unreadable as bad XML.
    XmlTagScanner tags;
    // The scan runs over the whole text before any node is made, so a refused text costs no
    // document.
    if (!tags.feed(text))
        throw XmlException(QStringLiteral("Refused: ") + tags.problem());
    QDomDocument document;
    QList<QDomElement> open; // the elements being read, innermost last
    // Asked anew each time: the document only becomes a usable node once something is made in it.
    const auto parent = [&]() -> QDomNode { return open.isEmpty() ? QDomNode(document) : QDomNode(open.last()); };
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // With 64 elements open, a 65th start tag is refused; raiseError makes atEnd true, so
            // the loop stops and the error is thrown after it.
            if (open.size() >= kMaxElementDepth) {
                reader.raiseError(QStringLiteral("Elements are nested more than %1 levels deep").arg(kMaxElementDepth));
                break;
            }
            // No value reads an attribute, so none is kept: each would be two nodes of the
            // document, and a file of many would cost more than its length in allocations.
            QDomElement element = document.createElement(reader.qualifiedName().toString());
            // Before the root opens, parent() is the document itself, so comments and processing
            // instructions ahead of the root attach there.
            parent().appendChild(element);
            open.append(element);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters: {
            // Only whitespace can stand outside the root without an error, so nothing is lost by
            // skipping it.
            if (open.isEmpty())
                break; // whitespace around the root element
            const QString characters = reader.text().toString();
            if (reader.isCDATA()) {
                open.last().appendChild(document.createCDATASection(characters));
            } else if (QDomNode last = open.last().lastChild(); last.nodeType() == QDomNode::TextNode) {
                last.toText().appendData(characters);
            } else {
                open.last().appendChild(document.createTextNode(characters));
            }
            break;
        }
        case QXmlStreamReader::Comment: {
            const QDomComment comment = document.createComment(reader.text().toString());
            parent().appendChild(comment);
            break;
        }
        case QXmlStreamReader::ProcessingInstruction: {
            const QDomProcessingInstruction instruction = document.createProcessingInstruction(
                reader.processingInstructionTarget().toString(), reader.processingInstructionData().toString());
            parent().appendChild(instruction);
            break;
        }
        default:
            break;
        }
    }
    // This also reports the depth error raised above, with the position where reading stopped.
    if (reader.hasError()) {
        throw XmlException(QStringLiteral("%1 (line %2, column %3)")
                               .arg(reader.errorString())
                               .arg(reader.lineNumber())
                               .arg(reader.columnNumber()));
    }
    return document;
}

QList<QDomNode> significantChildren(const QDomNode& node)
{
    QList<QDomNode> children;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.nodeType() == QDomNode::CommentNode || child.nodeType() == QDomNode::ProcessingInstructionNode)
            continue;
        if (child.nodeType() == QDomNode::TextNode) {
            const QString text = child.nodeValue();
            // An empty text node passes this test too and is skipped; CDATA is kept even when it
            // holds only whitespace.
            if (std::all_of(text.cbegin(), text.cend(), isXmlWhitespace))
                continue;
        }
        children.append(child);
    }
    return children;
}

bool isNamed(const QDomNode& node, const QString& name)
{
    return node.nodeName().compare(name, Qt::CaseInsensitive) == 0;
}

QDomElement newTextElement(const QString& name, const QString& text)
{
    QDomElement element = NewXMLElement(name);
    element.appendChild(NewXMLText(text));
    return element;
}

std::optional<QString> firstChildText(const QDomNode& element)
{
    // The first child of any kind counts: "<string><x/></string>" gives "" (an element's value),
    // not nothing, and a leading comment gives the comment's text. A null node has no child and
    // gives nothing.
    const QDomNode child = element.firstChild();
    if (child.isNull())
        return std::nullopt;
    return child.nodeValue();
}

double textToNumber(const QString& text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    // Example: " 42 " gives 42, "4x" gives 0.
    return ok ? number : 0.0;
}

qint32 toInt32(double number)
{
    if (std::isnan(number))
        return 0;
    // The range is checked before the cast because converting an out-of-range double to an integer
    // is undefined. Example: 3e9 gives 2147483647; -2.7 gives -2.
    if (number >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (number <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(number);
}

QString base64Lines(const QByteArray& bytes)
{
    // Example: 100 bytes encode to 136 characters, written as lines of 76 and 60.
    constexpr qsizetype kLineLength = 76;
    const QByteArray encoded = bytes.toBase64();
    QString text;
    text.reserve(encoded.size() + encoded.size() / kLineLength);
    for (qsizetype start = 0; start < encoded.size(); start += kLineLength) {
        if (start > 0)
            text.append(QLatin1Char('\n'));
        text.append(QLatin1String(encoded.mid(start, kLineLength)));
    }
    return text;
}

QByteArray bytesFromBase64(const QString& text)
{
    // Characters outside Latin-1 become "?" here, and the decoder passes over "?" like any other
    // character outside the alphabet.
    return QByteArray::fromBase64(text.toLatin1());
}

} // namespace TransportManager
