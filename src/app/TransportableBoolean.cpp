/*
 * Writes the Boolean as "1" or "0" and reads it back from the element's first child text.
 */
#include "app/TransportableBoolean.h"

#include "app/TransportManager.h"

TransportableBoolean::TransportableBoolean(bool value)
    : Value(value)
{
}

TransportableBoolean::TransportableBoolean(const QDomNode& node)
    : Value(TransportManager::firstChildText(node) == QStringLiteral("1"))
{
}

QDomElement TransportableBoolean::AsXMLElement() const
{
    return TransportManager::newTextElement(QStringLiteral("boolean"), Value ? QStringLiteral("1") : QStringLiteral("0"));
}
