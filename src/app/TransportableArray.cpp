/*
 * Holds the entries in one QList in index order; AsXMLElement writes each entry's element in turn,
 * and the node constructor rebuilds the list through DecodeTransportableItem. Reading by index
 * answers null for a bad index, while replacing and removing raise through checkIndex.
 */
#include "app/TransportableArray.h"

#include "app/TransportManager.h"
#include "app/TransportableString.h"
#include "common/RuntimeException.h"

TransportableArray::TransportableArray() = default;

TransportableArray::TransportableArray(const QDomNode& node)
{
    // A null node gives an empty array.
    if (node.isNull())
        return;
    // An element this version does not know is left out, so the array can be written again.
    const QList<QDomNode> children = TransportManager::significantChildren(node);
    for (const QDomNode& child : children) {
        // Only non-null results are appended: children "string", "foo" and "integer" give Count 2.
        if (TransportableItemRef item = TransportManager::DecodeTransportableItem(child))
            Append(std::move(item));
    }
}

TransportableItemRef TransportableArray::Item(int index) const
{
    if (index < 0 || index >= Values.size())
        return nullptr;
    return Values.at(index);
}

void TransportableArray::Item(int index, TransportableItemRef item)
{
    checkIndex(index);
    Values[index] = std::move(item);
}

void TransportableArray::Append(TransportableItemRef item)
{
    Values.append(std::move(item));
}

int TransportableArray::Count() const
{
    return int(Values.size());
}

void TransportableArray::Remove(int index)
{
    checkIndex(index);
    Values.removeAt(index);
}

QDomElement TransportableArray::AsXMLElement() const
{
    QDomElement array = TransportManager::NewXMLElement(QStringLiteral("array"));
    for (const TransportableItemRef& entry : Values) {
        if (!entry)
            throw NilObjectException(QStringLiteral("An array entry is null"));
        const QDomElement element = entry->AsXMLElement();
        // An entry whose element is null writes nothing, so reading the array back gives fewer
        // entries and the later indexes move down by one.
        if (!element.isNull())
            array.appendChild(element);
    }
    return array;
}

bool TransportableArray::HasString(const QString& text) const
{
    for (const TransportableItemRef& entry : Values) {
        if (!entry)
            throw NilObjectException(QStringLiteral("An array entry is null"));
        // The type code picks out strings before the cast; the comparison ignores case, so "ABC"
        // matches "abc".
        if (entry->Type() == TransportableString::TypeCode
            && static_cast<const TransportableString&>(*entry).Value.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TransportableArray::checkIndex(int index) const
{
    // Shared by the assigning Item and Remove; the reading Item answers null instead of raising.
    if (index < 0 || index >= Values.size())
        throw OutOfBoundsException(QStringLiteral("Array index %1 is out of range").arg(index));
}
