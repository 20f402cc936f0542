/*
 * Converts a 32-bit integer to and from the decimal text of an "integer" element.
 */
#include "app/TransportableInteger.h"

#include "app/TransportManager.h"

TransportableInteger::TransportableInteger(qint32 value)
    : Value(value)
{
}

TransportableInteger::TransportableInteger(const QDomNode& node)
    : Value(TransportManager::toInt32(TransportManager::textToNumber(
          TransportManager::firstChildText(node).value_or(QString()))))
{
}

QDomElement TransportableInteger::AsXMLElement() const
{
    return TransportManager::newTextElement(QStringLiteral("integer"), QString::number(Value));
}
