#pragma once
// The object table behind the Core Foundation stand-in. Only the layer's own sources use this; the
// wrappers and the program see 32-bit references.

#include "host/CoreFoundationHost.h"

#include <QString>

#include <memory>

namespace cfhost::detail {

class Object {
public:
    virtual ~Object();
    virtual CFTypeID typeID() const = 0;
    // Value equality with another object of the same type id.
    virtual bool equals(const Object& other) const { return this == &other; }
    virtual CFHashCode hash() const;
    virtual QString description() const;

private:
    friend class Table;
    CFIndex m_retainCount = 1;
    bool m_immortal = false;
};

class StringObject final : public Object {
public:
    StringObject(QString text, bool isMutable, CFIndex maxLength = 0)
        : text(std::move(text))
        , isMutable(isMutable)
        , maxLength(maxLength)
    {
    }
    CFTypeID typeID() const override { return kCFStringTypeID; }
    bool equals(const Object& other) const override;
    CFHashCode hash() const override;
    QString description() const override { return text; }

    // False (and no change) when the string is not mutable or would pass its maximum length.
    bool canBecome(qsizetype newLength) const
    {
        return isMutable && (maxLength <= 0 || newLength <= maxLength);
    }

    QString text;
    const bool isMutable;
    const CFIndex maxLength;
};

// Adds object with one retain (or, when immortal, one that release never takes away) and answers
// its new reference; 0 when the table is full.
CFTypeRef insert(std::unique_ptr<Object> object, bool immortal = false);
// The live object a reference names, or nullptr for the null or a stale reference.
Object* find(CFTypeRef ref);

// Makes the Core Foundation framework's bundle export the boolean constants.
void exportCoreFoundationSymbols();

template <class T>
T* findAs(CFTypeRef ref)
{
    return dynamic_cast<T*>(find(ref));
}

} // namespace cfhost::detail
