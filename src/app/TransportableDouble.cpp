/*
 * Converts a double to and from the text of a "double" element, reading the element's first child
 * text; a missing text reads as empty.
 */
#include "app/TransportableDouble.h"

#include "app/TransportManager.h"

#include <QLocale>

TransportableDouble::TransportableDouble(double value)
    : Value(value)
{
}

TransportableDouble::TransportableDouble(const QDomNode& node)
    : Value(TransportManager::textToNumber(TransportManager::firstChildText(node).value_or(QString())))
{
}

QDomElement TransportableDouble::AsXMLElement() const
{
    // Shortest 'g' text reads back as exactly the same double.
    return TransportManager::newTextElement(QStringLiteral("double"),
                                            QString::number(Value, 'g', QLocale::FloatingPointShortest));
}
