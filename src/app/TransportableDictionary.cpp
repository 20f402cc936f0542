/*
 * Keeps entries in insertion order in pDict.entries and maps each key's case-folded form to its
 * position in pDict.positions, so lookups ignore letter case while Key(index) answers the spelling
 * first stored. Values may be null. Each entry is written as an "item" element holding a "key" and
 * a value element, and the node constructor reads them back through Value(key, item).
 */
#include "app/TransportableDictionary.h"

#include "app/TransportManager.h"
#include "common/RuntimeException.h"

TransportableDictionary::TransportableDictionary() = default;

TransportableDictionary::TransportableDictionary(const QDomNode& node)
{
    // Each significant child is taken as an item whatever its name.
    const QList<QDomNode> items = TransportManager::significantChildren(node);
    for (const QDomNode& item : items) {
        // The last "key" child and the last value this version knows count, in whatever order
        // they stand; elements it does not know are left out.
        QDomNode keyElement;
        QDomNode valueElement;
        const QList<QDomNode> parts = TransportManager::significantChildren(item);
        for (const QDomNode& part : parts) {
            if (TransportManager::isNamed(part, QStringLiteral("key")))
                keyElement = part;
            else if (TransportManager::isKnownValue(part))
                valueElement = part;
        }
        // An item without a "key" leaves keyElement null, and a key element with no child gives no
        // text either; both raise and end the whole read. An item without a known value stores a
        // null value.
        const std::optional<QString> key = TransportManager::firstChildText(keyElement);
        if (!key)
            throw NilObjectException(QStringLiteral("A dictionary item has no key"));
        // A key met again in the file replaces the earlier value but keeps the first spelling and
        // position.
        Value(*key, TransportManager::DecodeTransportableItem(valueElement));
    }
}

QDomElement TransportableDictionary::AsXMLElement() const
{
    QDomElement dictionary = TransportManager::NewXMLElement(QStringLiteral("dictionary"));
    for (const Entry& entry : pDict.entries) {
        // Null values are not written, so their keys are gone after a reread.
        if (!entry.value)
            continue;
        const QDomElement valueElement = entry.value->AsXMLElement();
        if (valueElement.isNull())
            continue; // a value with nothing to write is left out like a null one
        const QDomText keyText = TransportManager::NewXMLText(entry.key);
        // The key text has already been filtered by NewXMLText, so a key made only of characters
        // XML can't hold ends up empty here.
        if (keyText.data().isEmpty())
            continue; // an item without a key could not be read back, and with it the whole file
        QDomElement key = TransportManager::NewXMLElement(QStringLiteral("key"));
        key.appendChild(keyText);
        QDomElement item = TransportManager::NewXMLElement(QStringLiteral("item"));
        item.appendChild(key);
        item.appendChild(valueElement);
        dictionary.appendChild(item);
    }
    return dictionary;
}

int TransportableDictionary::Count() const
{
    return int(pDict.entries.size());
}

QString TransportableDictionary::Key(int index) const
{
    if (index < 0 || index >= pDict.entries.size())
        throw OutOfBoundsException(QStringLiteral("Dictionary key index %1 is out of range").arg(index));
    return pDict.entries.at(index).key;
}

TransportableItemRef TransportableDictionary::Value(const QString& key) const
{
    return LookUp(key, nullptr);
}

void TransportableDictionary::Value(const QString& key, TransportableItemRef item)
{
    // "Name" and "NAME" share one entry: the value is replaced in place, and the stored spelling
    // and position stay as first added.
    const QString folded = key.toCaseFolded();
    const auto found = pDict.positions.constFind(folded);
    if (found != pDict.positions.constEnd()) {
        pDict.entries[found.value()].value = std::move(item);
        return;
    }
    // The position is the size before the append, which is the index the new entry gets.
    pDict.positions.insert(folded, pDict.entries.size());
    pDict.entries.append(Entry{key, std::move(item)});
}

bool TransportableDictionary::HasKey(const QString& key) const
{
    return pDict.positions.contains(key.toCaseFolded());
}

// defaultValue is answered only for an absent key; a present key holding null answers null.
TransportableItemRef TransportableDictionary::LookUp(const QString& key, TransportableItemRef defaultValue) const
{
    const auto found = pDict.positions.constFind(key.toCaseFolded());
    if (found == pDict.positions.constEnd())
        return defaultValue;
    return pDict.entries.at(found.value()).value;
}
