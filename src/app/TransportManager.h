#pragma once
// Turns a settings value into XML text and an XML node back into a value.
//
// Every element and text node of every value is made in one shared factory document; Save copies
// a value's element into a document of its own and answers that document's text. The readers
// ignore text nodes that hold only whitespace between elements, so a hand-indented file reads the
// same as the written one; the writer adds no whitespace of its own.

#include "app/TransportableItem.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QDomText>
#include <QList>
#include <QString>

#include <optional>

namespace TransportManager {

// The shared factory document, made on first use. Nothing is ever appended to it.
QDomDocument& myXMLDoc();

// A new, unattached element made in myXMLDoc. A name that is not a valid XML name raises
// XmlDomException, so no unreadable element can be written.
QDomElement NewXMLElement(const QString& name);

// A new text node made in myXMLDoc. Characters that XML can't hold, even as character
// references, are left out, so the written text always parses again.
QDomText NewXMLText(const QString& text);

// The XML text of a new document whose root "TransportableItem" holds a copy of item's element.
QString Save(const TransportableItem& item);

// The value that node describes, or null for an unknown element or a text node. node may be the
// document, its "TransportableItem" root or a value's element. Raises NilObjectException when the
// document or the root has nothing to decode, and what the values' readers raise.
TransportableItemRef DecodeTransportableItem(const QDomNode& node);

// Helpers shared by the value classes and the store.

// The deepest nesting of elements parseDocument accepts, the root being level 1. What the program
// writes stays within a few levels; a deeper file is refused before it could exhaust the stack of
// the readers and writers, which recurse once per level.
constexpr int kMaxElementDepth = 64;

// Parses text into a document, keeping every text node as it stands (whitespace-only text too:
// a string value may be nothing but spaces) and no attribute (no value has any). Raises XmlException with the line and column, also
// for elements nested deeper than kMaxElementDepth and for a start tag beyond the bounds of
// XmlTagScanner. Linear in the text's length.
QDomDocument parseDocument(const QString& text);

// The children of node in document order, without the whitespace-only text, the comments and the
// processing instructions between elements.
QList<QDomNode> significantChildren(const QDomNode& node);

// True when node's name is name; letter case is ignored.
bool isNamed(const QDomNode& node, const QString& name);

// True when node is an element that DecodeTransportableItem turns into a value.
bool isKnownValue(const QDomNode& node);

// A new element holding one text node.
QDomElement newTextElement(const QString& name, const QString& text);

// The value of element's first child node; nothing when the element has no child.
std::optional<QString> firstChildText(const QDomNode& element);

// The text-to-number conversion: surrounding whitespace is ignored; anything that is not a
// number gives 0.
double textToNumber(const QString& text);

// number as a 32-bit integer: the fraction dropped, limited to the 32-bit range, 0 for NaN.
qint32 toInt32(double number);

// Standard Base64 with padding, in lines of 76 characters joined by line feeds.
QString base64Lines(const QByteArray& bytes);
// The bytes that Base64 text decodes to; line breaks and other characters outside the alphabet
// are passed over.
QByteArray bytesFromBase64(const QString& text);

} // namespace TransportManager
