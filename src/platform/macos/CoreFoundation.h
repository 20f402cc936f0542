#pragma once
// What the Core Foundation wrappers share beyond their base class: a retain that tolerates the
// null reference, the type id of a bare reference, and the callback records that arrays and
// dictionaries are created with, so that a container retains and releases its elements itself.

#include "host/CoreFoundationHost.h"

#include <memory>

class CFObject;

// Makes the wrapper of one Core Foundation type from a reference.
class iCFConstructor {
public:
    virtual ~iCFConstructor() = default;
    // A new wrapper that takes over one reference (CFObject's constructor with retain false).
    virtual std::unique_ptr<CFObject> CreateObject(qint32 ref) const = 0;
    virtual qint32 TypeID() const = 0;
};

// What a dictionary walk (CFDictionary::ApplyFunction) calls once per entry.
class iCFDictionaryApplier {
public:
    virtual ~iCFDictionaryApplier() = default;
    // The applier may keep the wrappers; each holds a retain of its own.
    virtual void ApplyEntry(const std::shared_ptr<CFObject>& key, const std::shared_ptr<CFObject>& value,
                            qint32 context) = 0;
};

namespace CoreFoundation {

// Retains ref unless it is 0. The shell's resource lookup supplies the main-bundle wrapper's
// retain this way.
void Retain(qint32 ref);
// The type id of a non-null reference.
qint32 GetTypeOfObject(qint32 ref);

// Each record is built on first use and is the same object on every later call.
const cfhost::CFArrayCallBacks& ArrayCallbacks();
const cfhost::CFDictionaryKeyCallBacks& DictionaryKeyCallbacks();
const cfhost::CFDictionaryValueCallBacks& DictionaryValueCallbacks();

// The functions the records point at. Retain and release ignore the allocator and the value 0;
// copy-description and hash answer 0 for 0.
qint32 RetainCallback(qint32 allocator, qint32 value);
void ReleaseCallback(qint32 allocator, qint32 value);
qint32 CopyDescriptionCallback(qint32 value);
bool EqualCallback(qint32 value1, qint32 value2);
quint32 HashCallback(qint32 value);

// The type-ID factory: a constructor per wrapped type (string, data, boolean, URL, bundle,
// number, date, array, dictionary); a mutable object comes back in its immutable kind's class.
void InitFactory();
// A new wrapper of the reference's class; nullptr for 0 (nothing retained, the factory not built).
// retain true for a reference the caller does not own. An unregistered type raises
// KeyNotFoundException.
std::unique_ptr<CFObject> CreateObjectFromReference(qint32 ref, bool retain);

// Dictionary walks: the applier that DictionaryApplierFunction calls, kept until the next walk.
// Walks do not nest.
void CustomDictionaryApplier(std::shared_ptr<iCFDictionaryApplier> applier);
cfhost::CFDictionaryApplierFunction GetDictionaryApplierFunction();
// Wraps key and value (retained) and hands them to the stored applier; nothing without one.
void DictionaryApplierFunction(qint32 key, qint32 value, qint32 context);

} // namespace CoreFoundation
