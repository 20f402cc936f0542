#pragma once
// An ordered list of values (entries may be null), written as the "array" element holding each
// entry's element in index order.

#include "app/TransportableItem.h"

#include <QList>
#include <QString>

class TransportableArray : public TransportableItem {
public:
    static constexpr int TypeCode = 5;

    int Type() const override { return TypeCode; }

    // The entry at index; null when index is outside 0 to Count - 1.
    TransportableItemRef Item(int index) const;
    // The assigning form: replaces the entry at index; another index raises OutOfBoundsException.
    void Item(int index, TransportableItemRef item);
    void Append(TransportableItemRef item);
    int Count() const;
    // Removes the entry at index; another index raises OutOfBoundsException.
    void Remove(int index);

    // Raises NilObjectException for a null entry.
    QDomElement AsXMLElement() const override;

    // Appends the value of each child, null for a child that describes none.
    explicit TransportableArray(const QDomNode& node);
    TransportableArray();

    // True when a string entry equals text (letter case ignored); entries of other types are
    // passed over. A null entry met before a match raises NilObjectException.
    bool HasString(const QString& text) const;

private:
    void checkIndex(int index) const;

    QList<TransportableItemRef> Values;
};
