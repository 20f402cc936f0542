/*
 * Turns bare Core Foundation references into wrapper objects through a registry that maps type ids
 * to constructors and is built on first use. CreateObjectFromReference looks up the reference's
 * type, retains when asked, and hands the reference to the matching constructor. The callback
 * records give arrays and dictionaries the retain, release, describe, compare and hash functions
 * defined here. A dictionary walk goes through DictionaryApplierFunction, which wraps each key and
 * value and passes them to the applier last stored by CustomDictionaryApplier. The registry and
 * the applier are function-local statics shared by every caller.
 */
#include "platform/macos/CoreFoundation.h"

#include "platform/macos/CFArray.h"
#include "platform/macos/CFBoolean.h"
#include "platform/macos/CFBundle.h"
#include "platform/macos/CFData.h"
#include "platform/macos/CFDate.h"
#include "platform/macos/CFDictionary.h"
#include "platform/macos/CFNumber.h"
#include "platform/macos/CFString.h"
#include "platform/macos/CFURL.h"

#include <QHash>

namespace {

// One factory class per wrapped type.
template <class Wrapper, cfhost::CFTypeID (*typeID)()>
class Constructor final : public iCFConstructor {
public:
    // The wrapper is built with retain false, so it takes over the reference it is given; any
    // retain it needs happens first, in CreateObjectFromReference.
    std::unique_ptr<CFObject> CreateObject(qint32 ref) const override { return std::make_unique<Wrapper>(ref, false); }
    qint32 TypeID() const override { return typeID(); }
};

using CFStringConstructor = Constructor<CFString, cfhost::CFStringGetTypeID>;
using CFDataConstructor = Constructor<CFData, cfhost::CFDataGetTypeID>;
using CFBooleanConstructor = Constructor<CFBoolean, cfhost::CFBooleanGetTypeID>;
using CFURLConstructor = Constructor<CFURL, cfhost::CFURLGetTypeID>;
using CFBundleConstructor = Constructor<CFBundle, cfhost::CFBundleGetTypeID>;
using CFNumberConstructor = Constructor<CFNumber, cfhost::CFNumberGetTypeID>;
using CFDateConstructor = Constructor<CFDate, cfhost::CFDateGetTypeID>;
using CFArrayConstructor = Constructor<CFArray, cfhost::CFArrayGetTypeID>;
using CFDictionaryConstructor = Constructor<CFDictionary, cfhost::CFDictionaryGetTypeID>;

// A function-local static that is null until InitFactory fills it, so callers test it before use.
std::unique_ptr<QHash<qint32, std::shared_ptr<iCFConstructor>>>& factory()
{
    static std::unique_ptr<QHash<qint32, std::shared_ptr<iCFConstructor>>> registry;
    return registry;
}

std::shared_ptr<iCFDictionaryApplier>& currentApplier()
{
    static std::shared_ptr<iCFDictionaryApplier> applier;
    return applier;
}

} // namespace

namespace CoreFoundation {

void InitFactory()
{
    const std::shared_ptr<iCFConstructor> constructors[] = {
        std::make_shared<CFStringConstructor>(), std::make_shared<CFDataConstructor>(),
        std::make_shared<CFBooleanConstructor>(), std::make_shared<CFURLConstructor>(),
        std::make_shared<CFBundleConstructor>(), std::make_shared<CFNumberConstructor>(),
        std::make_shared<CFDateConstructor>(), std::make_shared<CFArrayConstructor>(),
        std::make_shared<CFDictionaryConstructor>(),
    };
    // Replaces any earlier registry as a whole. Each type id keys one constructor, and a later
    // insert under the same id would overwrite an earlier one.
    factory() = std::make_unique<QHash<qint32, std::shared_ptr<iCFConstructor>>>();
    for (const auto& constructor : constructors)
        factory()->insert(constructor->TypeID(), constructor);
}

std::unique_ptr<CFObject> CreateObjectFromReference(qint32 ref, bool retain)
{
    // A null reference returns before the registry is touched, so nothing is retained and the
    // factory is not built.
    if (ref == 0)
        return nullptr;
    if (!factory())
        InitFactory();
    const qint32 type = GetTypeOfObject(ref);
    const auto it = factory()->constFind(type);
    // The lookup fails before any retain, so an unregistered type leaves the reference count as it
    // was.
    if (it == factory()->constEnd())
        throw KeyNotFoundException();
    // The constructor never retains, so this retain gives the wrapper its own count. With retain
    // false, the caller's owned reference passes to the wrapper.
    if (retain)
        Retain(ref);
    return it.value()->CreateObject(ref);
}

void CustomDictionaryApplier(std::shared_ptr<iCFDictionaryApplier> applier)
{
    // Replaces the shared applier; the old one is freed once no running walk still holds a copy.
    currentApplier() = std::move(applier);
}

cfhost::CFDictionaryApplierFunction GetDictionaryApplierFunction()
{
    return DictionaryApplierFunction;
}

void DictionaryApplierFunction(qint32 key, qint32 value, qint32 context)
{
    // Copied into a local, so this applier stays alive for the whole entry even if ApplyEntry
    // stores a new one.
    const std::shared_ptr<iCFDictionaryApplier> applier = currentApplier();
    if (!applier)
        return;
    // Both are retained because the dictionary keeps owning its entries. A null key or value
    // arrives as nullptr, and an unregistered type raises KeyNotFoundException from here.
    const std::shared_ptr<CFObject> keyObject = CreateObjectFromReference(key, true);
    const std::shared_ptr<CFObject> valueObject = CreateObjectFromReference(value, true);
    applier->ApplyEntry(keyObject, valueObject, context);
}

void Retain(qint32 ref)
{
    if (ref != 0)
        cfhost::CFRetain(ref);
}

qint32 GetTypeOfObject(qint32 ref)
{
    return cfhost::CFGetTypeID(ref);
}

const cfhost::CFArrayCallBacks& ArrayCallbacks()
{
    // Version 0, then the retain, release, copy-description and equal functions, in that order.
    static const cfhost::CFArrayCallBacks record { 0, RetainCallback, ReleaseCallback,
        CopyDescriptionCallback, EqualCallback };
    return record;
}

const cfhost::CFDictionaryKeyCallBacks& DictionaryKeyCallbacks()
{
    // The same layout as the value record, with HashCallback added for keys.
    static const cfhost::CFDictionaryKeyCallBacks record { 0, RetainCallback, ReleaseCallback,
        CopyDescriptionCallback, EqualCallback, HashCallback };
    return record;
}

const cfhost::CFDictionaryValueCallBacks& DictionaryValueCallbacks()
{
    static const cfhost::CFDictionaryValueCallBacks record { 0, RetainCallback, ReleaseCallback,
        CopyDescriptionCallback, EqualCallback };
    return record;
}

qint32 RetainCallback(qint32, qint32 value)
{
    if (value != 0)
        cfhost::CFRetain(value);
    // The container keeps whatever the retain callback answers, so the value itself is returned.
    return value;
}

void ReleaseCallback(qint32, qint32 value)
{
    if (value != 0)
        cfhost::CFRelease(value);
}

qint32 CopyDescriptionCallback(qint32 value)
{
    return value == 0 ? 0 : cfhost::CFCopyDescription(value);
}

bool EqualCallback(qint32 value1, qint32 value2)
{
    return cfhost::CFEqual(value1, value2);
}

quint32 HashCallback(qint32 value)
{
    return value == 0 ? 0 : cfhost::CFHash(value);
}

} // namespace CoreFoundation
