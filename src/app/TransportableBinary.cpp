/*
 * Keeps the bytes as given; the node constructor decodes the first child's text as Base64, and
 * AsXMLElement writes it in lines of 76.
 */
#include "app/TransportableBinary.h"

#include "app/TransportManager.h"

TransportableBinary::TransportableBinary(const QByteArray& value)
    : Value(value)
{
}

TransportableBinary::TransportableBinary(const QDomNode& node)
    : Value(TransportManager::bytesFromBase64(TransportManager::firstChildText(node).value_or(QString())))
{
}

QDomElement TransportableBinary::AsXMLElement() const
{
    return TransportManager::newTextElement(QStringLiteral("binary"), TransportManager::base64Lines(Value));
}
