/*
 * Keeps a file path and moves it to and from a "file" element whose text is the Base64 of the
 * path's UTF-8 bytes.
 */
#include "app/TransportableFolderItem.h"

#include "app/TransportManager.h"

#include <QFileInfo>

// The saved-reference data of a file is its absolute path in UTF-8.

TransportableFolderItem::TransportableFolderItem(const QString& value)
    : Value(value)
{
}

TransportableFolderItem::TransportableFolderItem(const QDomNode& node)
    : Value(QString::fromUtf8(TransportManager::bytesFromBase64(TransportManager::firstChildText(node).value_or(QString()))))
{
}

QDomElement TransportableFolderItem::AsXMLElement() const
{
    // An empty path yields a null element rather than an element with empty text, so nothing is
    // written for it.
    if (Value.isEmpty())
        return QDomElement();
    return TransportManager::newTextElement(
        QStringLiteral("file"), TransportManager::base64Lines(QFileInfo(Value).absoluteFilePath().toUtf8()));
}
