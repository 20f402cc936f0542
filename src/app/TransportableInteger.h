#pragma once
// A 32-bit integer value, written as the "integer" element holding it in decimal.

#include "app/TransportableItem.h"

#include <QtGlobal>

class TransportableInteger : public TransportableItem {
public:
    static constexpr int TypeCode = 2;

    explicit TransportableInteger(qint32 value);
    explicit TransportableInteger(const QDomNode& node);

    int Type() const override { return TypeCode; }
    QDomElement AsXMLElement() const override;

    qint32 Value;
};
