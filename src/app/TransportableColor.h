#pragma once
// An RGB colour, written as the "color" element holding red, green and blue from 0 to 255,
// joined by commas.

#include "app/TransportableItem.h"

#include <QColor>

class TransportableColor : public TransportableItem {
public:
    static constexpr int TypeCode = 7;

    explicit TransportableColor(const QColor& value);
    explicit TransportableColor(const QDomNode& node);

    int Type() const override { return TypeCode; }
    QDomElement AsXMLElement() const override;

    QColor Value;
};
