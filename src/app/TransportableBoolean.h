#pragma once
// A Boolean value, written as the "boolean" element holding "1" or "0"; only "1" reads as true.

#include "app/TransportableItem.h"

class TransportableBoolean : public TransportableItem {
public:
    static constexpr int TypeCode = 4;

    explicit TransportableBoolean(bool value);
    explicit TransportableBoolean(const QDomNode& node);

    int Type() const override { return TypeCode; }
    QDomElement AsXMLElement() const override;

    bool Value;
};
