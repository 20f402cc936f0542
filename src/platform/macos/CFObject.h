#pragma once
// The base of every Core Foundation wrapper. A wrapper owns exactly one reference and releases it
// once: a reference from a Create or Copy call is handed over unchanged (retain false), one from a
// Get call is wrapped with a retain of its own (retain true). Every operation that uses the
// reference checks first that there is one and raises CFNilObjectException otherwise.
//
// Wrappers are not copyable: a copy would release the reference twice.

#include "platform/macos/CFException.h"

#include <QString>

class CFObject {
public:
    // Stores reference, raises CFNilObjectException ("Constructor", "CFObject") for 0 before
    // retaining anything, then retains it when retain is true.
    CFObject(qint32 reference, bool retain);
    virtual ~CFObject();

    CFObject(const CFObject&) = delete;
    CFObject& operator=(const CFObject&) = delete;

    // The reference, unchecked.
    qint32 Handle() const { return pCFObjectRef; }
    // Releases the reference now; the wrapper holds none afterwards, and freeing it releases
    // nothing more.
    void Destructor();
    // Raises CFNilObjectException with the two names when no reference is held.
    void AssertValidObject(const QString& methodName, const QString& className) const;
    qint32 GetRetainCount() const;
    // The reference, unchecked; wrappers use it to pass an argument's reference on.
    qint32 GetReference() const { return pCFObjectRef; }
    // The Core Foundation type id of the reference.
    qint32 ID() const;
    // Value equality of the two objects; a null other raises NilObjectException.
    bool Equals(const CFObject* other) const;

protected:
    // A subclass constructor stores the reference it obtained itself and then checks it.
    CFObject() = default;

    // Gives up the held reference (released once unless already released) and holds reference,
    // which the wrapper owns from now on.
    void replaceReference(qint32 reference);

    qint32 pCFObjectRef = 0;

private:
    bool pAlreadyDestroyed = false;
};
