/*
 * Holds text and moves it unchanged to and from a "string" element; an element without child text
 * reads as empty.
 */
#include "app/TransportableString.h"

#include "app/TransportManager.h"

TransportableString::TransportableString(const QString& value)
    : Value(value)
{
}

TransportableString::TransportableString(const QDomNode& node)
    : Value(TransportManager::firstChildText(node).value_or(QString()))
{
}

QDomElement TransportableString::AsXMLElement() const
{
    return TransportManager::newTextElement(QStringLiteral("string"), Value);
}
