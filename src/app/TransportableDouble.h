#pragma once
// A floating-point value, written as the "double" element holding the shortest text that reads
// back as the same number.

#include "app/TransportableItem.h"

class TransportableDouble : public TransportableItem {
public:
    static constexpr int TypeCode = 3;

    explicit TransportableDouble(double value);
    explicit TransportableDouble(const QDomNode& node);

    int Type() const override { return TypeCode; }
    QDomElement AsXMLElement() const override;

    double Value;
};
