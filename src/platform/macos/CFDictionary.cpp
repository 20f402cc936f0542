/*
 * Wraps immutable and mutable Core Foundation dictionaries whose keys and values are raw qint32
 * references. Object-level methods reduce wrappers to references with GetReference and rebuild
 * wrappers with CoreFoundation::CreateObjectFromReference, retaining references the dictionary
 * still owns. Every dictionary is created with the key and value callbacks from CoreFoundation. On
 * the mutable side, a null or 0 value always means removal.
 */
#include "platform/macos/CFDictionary.h"

#include "host/CoreFoundationHost.h"
#include "platform/macos/CoreFoundation.h"

namespace {
const QString kDictionary = QStringLiteral("CFDictionary");
const QString kMutable = QStringLiteral("CFMutableDictionary");

// Each reference still belongs to the dictionary, so every wrapper takes its own retain. The order
// of refs is kept.
QList<std::shared_ptr<CFObject>> wrappers(const QList<qint32>& refs)
{
    QList<std::shared_ptr<CFObject>> objects;
    objects.reserve(refs.size());
    for (const qint32 ref : refs)
        objects.append(CoreFoundation::CreateObjectFromReference(ref, true));
    return objects;
}
} // namespace

CFDictionary::CFDictionary(const QList<qint32>* keys, const QList<qint32>* values, qint32 count)
{
    if (!keys || !values)
        throw CFNilObjectException(QStringLiteral("Constructor(MemoryBlocks)"), kDictionary);
    // Only the first count entries of each list are used. count may be smaller than either list
    // but never larger, and a negative count is refused.
    if (count < 0 || count > keys->size() || count > values->size())
        throw OutOfBoundsException();
    replaceReference(cfhost::CFDictionaryCreate(keys->constData(), values->constData(), count,
                                                &CoreFoundation::DictionaryKeyCallbacks(),
                                                &CoreFoundation::DictionaryValueCallbacks()));
    AssertValidObject(QStringLiteral("Constructor"), kDictionary);
}

CFDictionary::CFDictionary(const QList<const CFObject*>& keys, const QList<const CFObject*>& values)
    : CFDictionary(Unset {})
{
    QList<qint32> keyBlock;
    QList<qint32> valueBlock;
    // keys sets the pair count. Extra values are ignored, a missing value raises
    // OutOfBoundsException at the first short index, and any null wrapper raises
    // NilObjectException.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i >= values.size())
            throw OutOfBoundsException();
        if (!keys[i] || !values[i])
            throw NilObjectException();
        keyBlock.append(keys[i]->GetReference());
        valueBlock.append(values[i]->GetReference());
    }
    // The dictionary is built only after every pair has passed, so a throw leaves no reference
    // held (Unset created none).
    replaceReference(cfhost::CFDictionaryCreate(keyBlock.constData(), valueBlock.constData(),
                                                cfhost::CFIndex(keyBlock.size()),
                                                &CoreFoundation::DictionaryKeyCallbacks(),
                                                &CoreFoundation::DictionaryValueCallbacks()));
    AssertValidObject(QStringLiteral("Constructor"), kDictionary);
}

CFDictionary::CFDictionary(qint32 reference, bool retain)
    : CFObject(reference, retain)
{
}

std::unique_ptr<CFMutableDictionary> CFDictionary::GetMutableCopy() const
{
    AssertValidObject(QStringLiteral("GetMutableCopy"), kDictionary);
    const qint32 copy = cfhost::CFDictionaryCreateMutableCopy(0, pCFObjectRef);
    // The mutable copy is owned (retain false); 0 from the host gives nullptr.
    return copy == 0 ? nullptr : std::make_unique<CFMutableDictionary>(copy, false);
}

qint32 CFDictionary::Count() const
{
    AssertValidObject(QStringLiteral("Count"), kDictionary);
    return cfhost::CFDictionaryGetCount(pCFObjectRef);
}

std::unique_ptr<CFObject> CFDictionary::Value(const CFObject* key) const
{
    if (!key)
        throw NilObjectException();
    // The looked-up reference is not the caller's, so the new wrapper retains it.
    return CoreFoundation::CreateObjectFromReference(RawValue(key->GetReference()), true);
}

qint32 CFDictionary::RawValue(qint32 key) const
{
    AssertValidObject(QStringLiteral("RawValue"), kDictionary);
    return cfhost::CFDictionaryGetValue(pCFObjectRef, key);
}

bool CFDictionary::HasKey(qint32 key) const
{
    AssertValidObject(QStringLiteral("HasKey"), kDictionary);
    // A 0 key answers false without calling the host, but only after the validity assertion.
    return key != 0 && cfhost::CFDictionaryContainsKey(pCFObjectRef, key);
}

bool CFDictionary::HasKey(const CFObject* key) const
{
    // A null key answers false without asserting the dictionary.
    return key && HasKey(key->GetReference());
}

void CFDictionary::ApplyFunction(std::shared_ptr<iCFDictionaryApplier> applier, qint32 context) const
{
    AssertValidObject(QStringLiteral("ApplyFunction"), kDictionary);
    if (!applier)
        throw CFNilObjectException(QStringLiteral("ApplyFunction"), kDictionary);
    // The applier is registered before the host call, because the C callback from
    // GetDictionaryApplierFunction dispatches to whatever CustomDictionaryApplier holds. context
    // is passed through unchanged.
    CoreFoundation::CustomDictionaryApplier(std::move(applier));
    cfhost::CFDictionaryApplyFunction(pCFObjectRef, CoreFoundation::GetDictionaryApplierFunction(), context);
}

void CFDictionary::GetRawKeysAndValues(QList<qint32>& keys, QList<qint32>& values) const
{
    AssertValidObject(QStringLiteral("GetRawKeysAndValues"), kDictionary);
    const qint32 count = Count();
    QList<qint32> newKeys(count);
    QList<qint32> newValues(count);
    // Both lists are sized from Count first, because the host writes one entry per pair; a key and
    // its value share an index.
    cfhost::CFDictionaryGetKeysAndValues(pCFObjectRef, newKeys.data(), newValues.data());
    // The outputs are replaced only after the host call, so a throw earlier leaves the caller's
    // lists untouched.
    keys = newKeys;
    values = newValues;
}

void CFDictionary::GetKeysAndValues(QList<std::shared_ptr<CFObject>>& keys,
                                    QList<std::shared_ptr<CFObject>>& values) const
{
    QList<qint32> rawKeys;
    QList<qint32> rawValues;
    GetRawKeysAndValues(rawKeys, rawValues);
    QList<std::shared_ptr<CFObject>> newKeys;
    QList<std::shared_ptr<CFObject>> newValues;
    for (qsizetype i = 0; i < rawKeys.size(); ++i) {
        // Each raw reference gets a retaining wrapper, and the key and value lists keep the same
        // pairing by index.
        newKeys.append(CoreFoundation::CreateObjectFromReference(rawKeys[i], true));
        newValues.append(CoreFoundation::CreateObjectFromReference(rawValues[i], true));
    }
    keys = newKeys;
    values = newValues;
}

QList<qint32> CFDictionary::GetRawKeys() const
{
    AssertValidObject(QStringLiteral("GetRawKeys"), kDictionary);
    QList<qint32> keys(Count());
    // nullptr for the values buffer tells the host to fill only the keys; GetRawValues does the
    // reverse.
    cfhost::CFDictionaryGetKeysAndValues(pCFObjectRef, keys.data(), nullptr);
    return keys;
}

QList<std::shared_ptr<CFObject>> CFDictionary::GetKeys() const
{
    return wrappers(GetRawKeys());
}

QList<qint32> CFDictionary::GetRawValues() const
{
    AssertValidObject(QStringLiteral("GetRawValues"), kDictionary);
    QList<qint32> values(Count());
    cfhost::CFDictionaryGetKeysAndValues(pCFObjectRef, nullptr, values.data());
    return values;
}

QList<std::shared_ptr<CFObject>> CFDictionary::GetValues() const
{
    return wrappers(GetRawValues());
}

CFMutableDictionary::CFMutableDictionary()
    : CFDictionary(Unset {})
{
    // Capacity 0 is passed with the same callbacks as the immutable constructors.
    replaceReference(cfhost::CFDictionaryCreateMutable(0, &CoreFoundation::DictionaryKeyCallbacks(),
                                                       &CoreFoundation::DictionaryValueCallbacks()));
    AssertValidObject(QStringLiteral("Constructor"), kMutable);
}

CFMutableDictionary::CFMutableDictionary(qint32 reference, bool retain)
    : CFDictionary(reference, retain)
{
}

void CFMutableDictionary::Value(const CFObject* key, const CFObject* value)
{
    AssertValidObject(QStringLiteral("Value"), kMutable);
    if (!key)
        throw CFNilObjectException(QStringLiteral("Value"), kMutable);
    // A null value removes the key instead of storing anything; a null key raises
    // CFNilObjectException.
    if (value)
        RawValue(key->GetReference(), value->GetReference());
    else
        Remove(key);
}

void CFMutableDictionary::RawValue(qint32 key, qint32 value)
{
    AssertValidObject(QStringLiteral("RawValue"), kMutable);
    if (key == 0)
        throw CFNilObjectException(QStringLiteral("RawValue"), kMutable);
    // Value 0 removes the key, mirroring the null-wrapper rule in the object form.
    if (value != 0)
        cfhost::CFDictionarySetValue(pCFObjectRef, key, value);
    else
        RemoveRaw(key);
}

void CFMutableDictionary::Remove(const CFObject* key)
{
    // A null wrapper raises plain NilObjectException here, while a 0 raw key raises
    // CFNilObjectException in RemoveRaw.
    if (!key)
        throw NilObjectException();
    RemoveRaw(key->GetReference());
}

void CFMutableDictionary::RemoveRaw(qint32 key)
{
    AssertValidObject(QStringLiteral("Remove"), kMutable);
    if (key == 0)
        throw CFNilObjectException(QStringLiteral("Remove"), kMutable);
    cfhost::CFDictionaryRemoveValue(pCFObjectRef, key);
}

void CFMutableDictionary::RemoveAll()
{
    AssertValidObject(QStringLiteral("RemoveAll"), kMutable);
    // Empties the dictionary in place; the wrapper keeps the same reference.
    cfhost::CFDictionaryRemoveAllValues(pCFObjectRef);
}
