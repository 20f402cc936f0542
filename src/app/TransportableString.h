#pragma once
// A text value, written as the "string" element holding the text unchanged.

#include "app/TransportableItem.h"

#include <QString>

class TransportableString : public TransportableItem {
public:
    static constexpr int TypeCode = 1;

    explicit TransportableString(const QString& value);
    explicit TransportableString(const QDomNode& node);

    int Type() const override { return TypeCode; }
    QDomElement AsXMLElement() const override;

    QString Value;
};
