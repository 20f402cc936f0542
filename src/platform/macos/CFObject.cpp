/*
 * Owns one Core Foundation reference per wrapper and releases it at most once. Destructor releases
 * the reference and clears it. replaceReference lets subclasses swap in a newly created reference
 * after the old one is released. AssertValidObject is the zero check that the other methods run
 * before they use the reference.
 */
#include "platform/macos/CFObject.h"

#include "host/CoreFoundationHost.h"
#include "platform/macos/CoreFoundation.h"

CFObject::CFObject(qint32 reference, bool retain)
    : pCFObjectRef(reference)
{
    // The check comes first, so a 0 reference raises before Retain is called.
    AssertValidObject(QStringLiteral("Constructor"), QStringLiteral("CFObject"));
    if (retain)
        CoreFoundation::Retain(reference);
}

CFObject::~CFObject()
{
    Destructor();
}

void CFObject::Destructor()
{
    // The flag and the zero test together keep a second Destructor call, or the C++ destructor
    // after an explicit Destructor, from releasing again.
    if (!pAlreadyDestroyed && pCFObjectRef != 0) {
        cfhost::CFRelease(pCFObjectRef);
        pAlreadyDestroyed = true;
    }
    // A released reference is never used again: the next check raises instead.
    pCFObjectRef = 0;
}

void CFObject::replaceReference(qint32 reference)
{
    Destructor();
    pCFObjectRef = reference;
    // The flag is reset so the newly held reference is released when the wrapper is given up.
    pAlreadyDestroyed = false;
}

void CFObject::AssertValidObject(const QString& methodName, const QString& className) const
{
    if (pCFObjectRef == 0)
        throw CFNilObjectException(methodName, className);
}

qint32 CFObject::GetRetainCount() const
{
    AssertValidObject(QStringLiteral("GetRetainCount"), QStringLiteral("CFObject"));
    return cfhost::CFGetRetainCount(pCFObjectRef);
}

qint32 CFObject::ID() const
{
    // The reference is passed on without a check.
    return CoreFoundation::GetTypeOfObject(pCFObjectRef);
}

bool CFObject::Equals(const CFObject* other) const
{
    AssertValidObject(QStringLiteral("Equals"), QStringLiteral("CFObject"));
    if (!other)
        throw NilObjectException();
    // Both references must be present before CFEqual compares their values.
    other->AssertValidObject(QStringLiteral("Equals"), QStringLiteral("CFObject"));
    return cfhost::CFEqual(pCFObjectRef, other->GetReference());
}
