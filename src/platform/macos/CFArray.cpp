/*
 * Wraps host Core Foundation arrays held as integer references. The CFArray constructors gather
 * references, from wrappers or a raw block, and create an immutable array with the shared
 * ArrayCallbacks. They then pass the result to replaceReference and check it with
 * AssertValidObject. CFMutableArray creates a mutable array instead. Its setters validate the
 * object, refuse a zero value, and clamp indexes in insertAt or setAt before calling the host.
 * Readers return either raw references or new wrappers made by
 * CoreFoundation::CreateObjectFromReference with retain set.
 */
#include "platform/macos/CFArray.h"

#include "host/CoreFoundationHost.h"
#include "platform/macos/CoreFoundation.h"

namespace {
// Type names passed to AssertValidObject and CFNilObjectException alongside the method name.
const QString kArray = QStringLiteral("CFArray");
const QString kMutable = QStringLiteral("CFMutableArray");
} // namespace

CFArray::CFArray(const QList<const CFObject*>& objects)
{
    QList<qint32> block;
    block.reserve(objects.size());
    for (const CFObject* object : objects) {
        // A null element throws before anything is created, so no partly built array is left
        // behind.
        if (!object)
            throw NilObjectException();
        block.append(object->GetReference());
    }
    replaceReference(cfhost::CFArrayCreate(block.constData(), cfhost::CFIndex(block.size()),
                                           &CoreFoundation::ArrayCallbacks()));
    AssertValidObject(QStringLiteral("Constructor"), kArray);
}

CFArray::CFArray(const QList<qint32>* block, qint32 count)
{
    if (!block)
        throw NilObjectException();
    // A count equal to the block size takes the whole block; zero makes an empty array.
    if (count < 0 || count > block->size())
        throw OutOfBoundsException();
    replaceReference(cfhost::CFArrayCreate(block->constData(), count, &CoreFoundation::ArrayCallbacks()));
    AssertValidObject(QStringLiteral("Constructor"), kArray);
}

CFArray::CFArray()
{
    replaceReference(cfhost::CFArrayCreate(nullptr, 0, &CoreFoundation::ArrayCallbacks()));
    AssertValidObject(QStringLiteral("Constructor"), kArray);
}

// Wraps an existing reference; whether to retain it is left to CFObject.
CFArray::CFArray(qint32 reference, bool retain)
    : CFObject(reference, retain)
{
}

qint32 CFArray::Count() const
{
    AssertValidObject(QStringLiteral("Count"), kArray);
    return cfhost::CFArrayGetCount(pCFObjectRef);
}

std::unique_ptr<CFObject> CFArray::Value(qint32 index) const
{
    return CoreFoundation::CreateObjectFromReference(RawValue(index), true);
}

QList<std::shared_ptr<CFObject>> CFArray::Values(qint32 start, qint32 count) const
{
    QList<std::shared_ptr<CFObject>> objects;
    for (const qint32 ref : RawValues(start, count)) {
        // Zero references and wrappers the factory declines are skipped, so the list may be
        // shorter than the range asked for.
        if (ref == 0)
            continue;
        if (std::shared_ptr<CFObject> object = CoreFoundation::CreateObjectFromReference(ref, true))
            objects.append(std::move(object));
    }
    return objects;
}

qint32 CFArray::RawValue(qint32 index) const
{
    AssertValidObject(QStringLiteral("RawValue"), kArray);
    return cfhost::CFArrayGetValueAtIndex(pCFObjectRef, index);
}

QList<qint32> CFArray::RawValues(qint32 start, qint32 count) const
{
    AssertValidObject(QStringLiteral("RawValues"), kArray);
    // For a total of 5, start 3 and count 10: count becomes 5, start stays 3, and the bound of
    // 0..2 leaves 2. For start -2 and count 3, start becomes 0 and count stays 3.
    const qint32 total = cfhost::CFArrayGetCount(pCFObjectRef);
    count = qMin(count, total);
    start = qMax(start, 0);
    // What is left after start, so the range never runs past the end.
    count = qBound(0, count, qMax(0, total - start));
    QList<qint32> values(count);
    // If the host cannot copy the range, an empty list is returned rather than a list of zeros.
    if (count > 0 && !cfhost::CFArrayGetValues(pCFObjectRef, {start, count}, values.data()))
        values.clear();
    return values;
}

std::unique_ptr<CFMutableArray> CFArray::GetMutableCopy() const
{
    AssertValidObject(QStringLiteral("GetMutableCopy"), kArray);
    // A zero reference from the host gives nullptr; otherwise the copy is wrapped without another
    // retain.
    const qint32 copy = cfhost::CFArrayCreateMutableCopy(0, pCFObjectRef);
    return copy == 0 ? nullptr : std::make_unique<CFMutableArray>(copy, false);
}

CFMutableArray::CFMutableArray()
    : CFArray(Unset {})
{
    replaceReference(cfhost::CFArrayCreateMutable(0, &CoreFoundation::ArrayCallbacks()));
    AssertValidObject(QStringLiteral("Constructor"), kMutable);
}

CFMutableArray::CFMutableArray(qint32 reference, bool retain)
    : CFArray(reference, retain)
{
}

namespace {
void refuseNull(bool missing, const QString& method)
{
    if (missing)
        throw CFNilObjectException(method, kMutable);
}
} // namespace

void CFMutableArray::Append(const CFObject* object)
{
    AssertValidObject(QStringLiteral("Append"), kMutable);
    // The pointer is tested before its reference, so a null object never reaches GetReference.
    refuseNull(!object || object->GetReference() == 0, QStringLiteral("Append"));
    cfhost::CFArrayAppendValue(pCFObjectRef, object->GetReference());
}

void CFMutableArray::RawAppend(qint32 value)
{
    AssertValidObject(QStringLiteral("RawAppend:Integer"), kMutable);
    refuseNull(value == 0, QStringLiteral("RawAppend:Integer"));
    cfhost::CFArrayAppendValue(pCFObjectRef, value);
}

void CFMutableArray::Insert(qint32 index, const CFObject* object)
{
    AssertValidObject(QStringLiteral("Insert"), kMutable);
    refuseNull(!object || object->GetReference() == 0, QStringLiteral("Insert"));
    insertAt(index, object->GetReference());
}

void CFMutableArray::RawInsert(qint32 index, qint32 value)
{
    AssertValidObject(QStringLiteral("RawInsert:Integer"), kMutable);
    refuseNull(value == 0, QStringLiteral("RawInsert:Integer"));
    insertAt(index, value);
}

void CFMutableArray::Value(qint32 index, const CFObject* object)
{
    AssertValidObject(QStringLiteral("Value"), kMutable);
    refuseNull(!object || object->GetReference() == 0, QStringLiteral("Value"));
    setAt(index, object->GetReference());
}

void CFMutableArray::RawValue(qint32 index, qint32 value)
{
    AssertValidObject(QStringLiteral("RawValue:Integer"), kMutable);
    refuseNull(value == 0, QStringLiteral("RawValue:Integer"));
    setAt(index, value);
}

void CFMutableArray::insertAt(qint32 index, qint32 value)
{
    // With 3 values, index 7 becomes 3 (appended) and index -1 becomes 0 (inserted first).
    cfhost::CFArrayInsertValueAtIndex(pCFObjectRef, qBound(0, index, cfhost::CFArrayGetCount(pCFObjectRef)), value);
}

void CFMutableArray::setAt(qint32 index, qint32 value)
{
    // On an empty array there is no value to replace, and the layer refuses the index.
    const qint32 last = cfhost::CFArrayGetCount(pCFObjectRef) - 1;
    // With 3 values, index 9 becomes 2 and index -4 becomes 0.
    cfhost::CFArraySetValueAtIndex(pCFObjectRef, index < 0 ? 0 : qMin(index, last), value);
}

void CFMutableArray::Remove(qint32 index)
{
    AssertValidObject(QStringLiteral("Remove"), kMutable);
    // An index outside 0..count-1 is ignored without an error.
    if (index >= 0 && index < cfhost::CFArrayGetCount(pCFObjectRef))
        cfhost::CFArrayRemoveValueAtIndex(pCFObjectRef, index);
}

void CFMutableArray::RemoveAll()
{
    AssertValidObject(QStringLiteral("RemoveAll"), kMutable);
    cfhost::CFArrayRemoveAllValues(pCFObjectRef);
}

void CFMutableArray::Exchange(qint32 index1, qint32 index2)
{
    AssertValidObject(QStringLiteral("Exchange"), kMutable);
    // Both indexes are passed to the host as given, without clamping.
    cfhost::CFArrayExchangeValuesAtIndices(pCFObjectRef, index1, index2);
}
