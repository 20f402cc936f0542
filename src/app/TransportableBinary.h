#pragma once
// A byte string, written as the "binary" element holding its Base64 in lines of 76 characters.

#include "app/TransportableItem.h"

#include <QByteArray>

class TransportableBinary : public TransportableItem {
public:
    static constexpr int TypeCode = 9;

    explicit TransportableBinary(const QByteArray& value);
    explicit TransportableBinary(const QDomNode& node);

    int Type() const override { return TypeCode; }
    QDomElement AsXMLElement() const override;

    QByteArray Value;
};
