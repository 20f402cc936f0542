#pragma once
// A typed settings value that can write itself as an XML element and be built again from one.
// Values are shared references: containers hold references, and a reference may be null.

#include <QDomElement>

#include <memory>

class TransportableItem {
public:
    virtual ~TransportableItem() = default;

    // The value's type code (1 string ... 9 binary; each class has it as TypeCode).
    virtual int Type() const = 0;

    // A new element describing the value, made in TransportManager's factory document and not
    // attached to anything. Null when there is nothing to write (a file value without a file).
    virtual QDomElement AsXMLElement() const = 0;
};

using TransportableItemRef = std::shared_ptr<TransportableItem>;
