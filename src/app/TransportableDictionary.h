#pragma once
// Values under text keys, written as the "dictionary" element with one "item" per key whose value
// is not null: a "key" element holding the key, then the value's element.
//
// Keys compare without regard to letter case; a key keeps the spelling it was first stored with.
// The enumeration order is the order in which keys were first stored.

#include "app/TransportableItem.h"

#include <QHash>
#include <QList>
#include <QString>

class TransportableDictionary : public TransportableItem {
public:
    static constexpr int TypeCode = 6;

    int Type() const override { return TypeCode; }
    QDomElement AsXMLElement() const override;

    TransportableDictionary();
    // Reads each child as an item; raises NilObjectException for an item without a key text.
    explicit TransportableDictionary(const QDomNode& node);

    // The number of keys, keys stored with a null value included.
    int Count() const;
    // The key at index (0 to Count - 1); another index raises OutOfBoundsException.
    QString Key(int index) const;
    // The value under key; null when the key is absent or was stored with null.
    TransportableItemRef Value(const QString& key) const;
    // The assigning form: stores item (which may be null) under key, replacing any earlier value.
    void Value(const QString& key, TransportableItemRef item);
    bool HasKey(const QString& key) const;
    // The value under key when the key is present (null if null was stored), else defaultValue.
    TransportableItemRef LookUp(const QString& key, TransportableItemRef defaultValue) const;

private:
    struct Entry {
        QString key;
        TransportableItemRef value;
    };
    struct Dict {
        QList<Entry> entries; // in enumeration order
        QHash<QString, qsizetype> positions; // by case-folded key
    };
    Dict pDict;
};
