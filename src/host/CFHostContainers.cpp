// Arrays and dictionaries of the Core Foundation stand-in.

#include "host/CFHostObject.h"
#include "host/CoreFoundationHost.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace cfhost {

namespace {

// The allocator argument is ignored; these callbacks only pass retain and release through to the
// object table.
CFTypeRef retainValue(CFAllocatorRef, CFTypeRef value)
{
    CFRetain(value);
    return value;
}

void releaseValue(CFAllocatorRef, CFTypeRef value)
{
    CFRelease(value);
}

} // namespace

// Version 0, retain, release, description and equality. The key record adds hashing, which lets
// dictionary keys compare by content.
const CFArrayCallBacks kCFTypeArrayCallBacks {0, retainValue, releaseValue, CFCopyDescription, CFEqual};
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks {0, retainValue, releaseValue, CFCopyDescription,
    CFEqual, CFHash};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks {0, retainValue, releaseValue, CFCopyDescription,
    CFEqual};

namespace {

// ---- Arrays ------------------------------------------------------------------------------------

class ArrayObject final : public detail::Object {
public:
    // The callbacks record is copied, so the caller's record need not outlive the array. With
    // none, values are stored as raw pointers with no retain or release.
    ArrayObject(const CFArrayCallBacks* callBacks, bool isMutable)
        : callBacks(callBacks ? std::optional<CFArrayCallBacks>(*callBacks) : std::nullopt)
        , isMutable(isMutable)
    {
    }
    ~ArrayObject() override { clear(); }

    CFTypeID typeID() const override { return kCFArrayTypeID; }
    // Order matters. Elements match when they are the same pointer or CFEqual says they are equal.
    // Only another array can be equal.
    bool equals(const Object& other) const override
    {
        const auto* array = dynamic_cast<const ArrayObject*>(&other);
        if (!array || array->values.size() != values.size())
            return false;
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i] != array->values[i] && !CFEqual(values[i], array->values[i]))
                return false;
        }
        return true;
    }
    QString description() const override { return QStringLiteral("<array of %1>").arg(values.size()); }

    CFTypeRef retained(CFTypeRef value) const
    {
        // Retains go through the array's own callbacks with allocator 0, so a caller's custom
        // retain sees no allocator.
        return callBacks && callBacks->retain ? callBacks->retain(0, value) : value;
    }
    void release(CFTypeRef value) const
    {
        if (callBacks && callBacks->release)
            callBacks->release(0, value);
    }
    void clear()
    {
        // Emptied first: releasing an element may re-enter the table.
        std::vector<CFTypeRef> old;
        old.swap(values);
        for (CFTypeRef value : old)
            release(value);
    }

    const std::optional<CFArrayCallBacks> callBacks;
    const bool isMutable;
    std::vector<CFTypeRef> values;
};

ArrayObject* array(CFArrayRef ref)
{
    return detail::findAs<ArrayObject>(ref);
}

ArrayObject* mutableArray(CFArrayRef ref)
{
    ArrayObject* object = array(ref);
    return object && object->isMutable ? object : nullptr;
}

CFArrayRef makeArray(const CFTypeRef* values, CFIndex count, const CFArrayCallBacks* callBacks, bool isMutable)
{
    // A negative count, or a positive count with no values, makes no array. Each value is retained
    // once through the given callbacks.
    if (count < 0 || (count > 0 && !values))
        return 0;
    auto object = std::make_unique<ArrayObject>(callBacks, isMutable);
    object->values.reserve(size_t(count));
    for (CFIndex i = 0; i < count; ++i)
        object->values.push_back(object->retained(values[i]));
    return detail::insert(std::move(object));
}

// ---- Dictionaries ------------------------------------------------------------------------------

struct KeyHash {
    // Points at the owning dictionary's callbacks member, so every lookup uses that dictionary's
    // key rules. Without a hash callback, the pointer value itself is the hash.
    const std::optional<CFDictionaryKeyCallBacks>* callBacks;
    size_t operator()(CFTypeRef key) const
    {
        return (*callBacks && (*callBacks)->hash) ? (*callBacks)->hash(key) : size_t(key);
    }
};

struct KeyEqual {
    const std::optional<CFDictionaryKeyCallBacks>* callBacks;
    bool operator()(CFTypeRef a, CFTypeRef b) const
    {
        // Pointer identity counts as equal before any equality callback is asked; without that
        // callback, keys match only by identity.
        return a == b || ((*callBacks && (*callBacks)->equal) && (*callBacks)->equal(a, b));
    }
};

class DictionaryObject final : public detail::Object {
public:
    DictionaryObject(const CFDictionaryKeyCallBacks* keyCallBacks, const CFDictionaryValueCallBacks* valueCallBacks,
                     bool isMutable)
        : keyCallBacks(keyCallBacks ? std::optional<CFDictionaryKeyCallBacks>(*keyCallBacks) : std::nullopt)
        , valueCallBacks(valueCallBacks ? std::optional<CFDictionaryValueCallBacks>(*valueCallBacks) : std::nullopt)
        , isMutable(isMutable)
        , entries(0, KeyHash {&this->keyCallBacks}, KeyEqual {&this->keyCallBacks})
    {
    }
    ~DictionaryObject() override { clear(); }

    CFTypeID typeID() const override { return kCFDictionaryTypeID; }
    bool equals(const Object& other) const override
    {
        const auto* dictionary = dynamic_cast<const DictionaryObject*>(&other);
        if (!dictionary || dictionary->entries.size() != entries.size())
            return false;
        for (const auto& [key, value] : entries) {
            const auto it = dictionary->entries.find(key);
            if (it == dictionary->entries.end() || (it->second != value && !CFEqual(it->second, value)))
                return false;
        }
        return true;
    }
    QString description() const override { return QStringLiteral("<dictionary of %1>").arg(entries.size()); }

    void set(CFTypeRef key, CFTypeRef value)
    {
        // The new value is retained before anything is released. Setting a key to the value it
        // already holds therefore never drops that value's count to zero in between.
        const CFTypeRef newValue = retainWith(valueCallBacks, value);
        const auto it = entries.find(key);
        // Replacing keeps the key object already stored; the key passed in is neither retained nor
        // kept.
        if (it != entries.end()) {
            const CFTypeRef old = it->second;
            it->second = newValue;
            releaseWith(valueCallBacks, old);
            return;
        }
        entries.emplace(retainWith(keyCallBacks, key), newValue);
    }
    void remove(CFTypeRef key)
    {
        const auto it = entries.find(key);
        if (it == entries.end())
            return;
        // The pair is copied out before erasing, because erase invalidates the iterator. Releasing
        // comes after, so a release that re-enters sees the entry already gone.
        const auto [oldKey, oldValue] = *it;
        entries.erase(it);
        releaseWith(keyCallBacks, oldKey);
        releaseWith(valueCallBacks, oldValue);
    }
    void clear()
    {
        // Snapshot, empty, then release, for the same re-entry reason as array clearing.
        std::vector<std::pair<CFTypeRef, CFTypeRef>> old(entries.begin(), entries.end());
        entries.clear();
        for (const auto& [key, value] : old) {
            releaseWith(keyCallBacks, key);
            releaseWith(valueCallBacks, value);
        }
    }

    template <class Record>
    static CFTypeRef retainWith(const std::optional<Record>& record, CFTypeRef value)
    {
        return record && record->retain ? record->retain(0, value) : value;
    }
    template <class Record>
    static void releaseWith(const std::optional<Record>& record, CFTypeRef value)
    {
        if (record && record->release)
            record->release(0, value);
    }

    const std::optional<CFDictionaryKeyCallBacks> keyCallBacks;
    const std::optional<CFDictionaryValueCallBacks> valueCallBacks;
    const bool isMutable;
    std::unordered_map<CFTypeRef, CFTypeRef, KeyHash, KeyEqual> entries;
};

DictionaryObject* dictionary(CFDictionaryRef ref)
{
    return detail::findAs<DictionaryObject>(ref);
}

DictionaryObject* mutableDictionary(CFDictionaryRef ref)
{
    DictionaryObject* object = dictionary(ref);
    return object && object->isMutable ? object : nullptr;
}

} // namespace

CFTypeID CFArrayGetTypeID()
{
    return kCFArrayTypeID;
}

CFArrayRef CFArrayCreate(const CFTypeRef* values, CFIndex count, const CFArrayCallBacks* callBacks)
{
    return makeArray(values, count, callBacks, false);
}

CFArrayRef CFArrayCreateMutable(CFIndex capacity, const CFArrayCallBacks* callBacks)
{
    // The capacity is only checked for being negative; nothing is reserved.
    return capacity < 0 ? 0 : makeArray(nullptr, 0, callBacks, true);
}

CFArrayRef CFArrayCreateMutableCopy(CFIndex capacity, CFArrayRef ref)
{
    const ArrayObject* object = array(ref);
    if (!object || capacity < 0)
        return 0;
    const CFArrayCallBacks* callBacks = object->callBacks ? &*object->callBacks : nullptr;
    // The copy shares the callbacks, and so retains every element once more.
    return makeArray(object->values.data(), CFIndex(object->values.size()), callBacks, true);
}

CFIndex CFArrayGetCount(CFArrayRef ref)
{
    const ArrayObject* object = array(ref);
    return object ? CFIndex(object->values.size()) : 0;
}

CFTypeRef CFArrayGetValueAtIndex(CFArrayRef ref, CFIndex index)
{
    const ArrayObject* object = array(ref);
    // Out of range answers 0, the same as a stored 0 value. The element is not retained for the
    // caller.
    if (!object || index < 0 || size_t(index) >= object->values.size())
        return 0;
    return object->values[size_t(index)];
}

bool CFArrayGetValues(CFArrayRef ref, CFRange range, CFTypeRef* out)
{
    const ArrayObject* object = array(ref);
    // The sum is taken in 64 bits so a huge length cannot wrap. For 3 values, location 1 with
    // length 2 passes, while length 3 fails.
    if (!object || !out || range.location < 0 || range.length < 0
        || qint64(range.location) + range.length > qint64(object->values.size()))
        return false;
    std::copy_n(object->values.begin() + range.location, range.length, out);
    return true;
}

void CFArrayAppendValue(CFArrayRef ref, CFTypeRef value)
{
    // A handle that is not a mutable array is ignored without notice; the same holds for every
    // change below.
    if (ArrayObject* object = mutableArray(ref))
        object->values.push_back(object->retained(value));
}

void CFArrayInsertValueAtIndex(CFArrayRef ref, CFIndex index, CFTypeRef value)
{
    ArrayObject* object = mutableArray(ref);
    // An index equal to the count is allowed and appends.
    if (!object || index < 0 || size_t(index) > object->values.size())
        return;
    object->values.insert(object->values.begin() + index, object->retained(value));
}

void CFArraySetValueAtIndex(CFArrayRef ref, CFIndex index, CFTypeRef value)
{
    ArrayObject* object = mutableArray(ref);
    if (!object || index < 0 || size_t(index) >= object->values.size())
        return;
    const CFTypeRef old = object->values[size_t(index)];
    // The new value is retained before the old one is released, so storing the same value again is
    // harmless.
    object->values[size_t(index)] = object->retained(value);
    object->release(old);
}

void CFArrayRemoveValueAtIndex(CFArrayRef ref, CFIndex index)
{
    ArrayObject* object = mutableArray(ref);
    if (!object || index < 0 || size_t(index) >= object->values.size())
        return;
    const CFTypeRef old = object->values[size_t(index)];
    object->values.erase(object->values.begin() + index);
    object->release(old);
}

void CFArrayRemoveAllValues(CFArrayRef ref)
{
    if (ArrayObject* object = mutableArray(ref))
        object->clear();
}

void CFArrayExchangeValuesAtIndices(CFArrayRef ref, CFIndex index1, CFIndex index2)
{
    ArrayObject* object = mutableArray(ref);
    const auto count = object ? CFIndex(object->values.size()) : 0;
    if (!object || index1 < 0 || index2 < 0 || index1 >= count || index2 >= count)
        return;
    // Swapping moves references only; no retain or release happens.
    std::swap(object->values[size_t(index1)], object->values[size_t(index2)]);
}

CFTypeID CFDictionaryGetTypeID()
{
    return kCFDictionaryTypeID;
}

CFDictionaryRef CFDictionaryCreate(const CFTypeRef* keys, const CFTypeRef* values, CFIndex count,
    const CFDictionaryKeyCallBacks* keyCallBacks, const CFDictionaryValueCallBacks* valueCallBacks)
{
    if (count < 0 || (count > 0 && (!keys || !values)))
        return 0;
    auto object = std::make_unique<DictionaryObject>(keyCallBacks, valueCallBacks, false);
    // A key that repeats takes the later value while keeping the first key object. set is called
    // directly on the object, so the not-yet-mutable flag does not block it.
    for (CFIndex i = 0; i < count; ++i)
        object->set(keys[i], values[i]);
    return detail::insert(std::move(object));
}

CFDictionaryRef CFDictionaryCreateMutable(CFIndex capacity, const CFDictionaryKeyCallBacks* keyCallBacks,
    const CFDictionaryValueCallBacks* valueCallBacks)
{
    if (capacity < 0)
        return 0;
    return detail::insert(std::make_unique<DictionaryObject>(keyCallBacks, valueCallBacks, true));
}

CFDictionaryRef CFDictionaryCreateMutableCopy(CFIndex capacity, CFDictionaryRef ref)
{
    const DictionaryObject* object = dictionary(ref);
    if (!object || capacity < 0)
        return 0;
    auto copy = std::make_unique<DictionaryObject>(object->keyCallBacks ? &*object->keyCallBacks : nullptr,
                                                   object->valueCallBacks ? &*object->valueCallBacks : nullptr, true);
    // Each key and value is retained again for the copy; iteration order follows the hash table.
    for (const auto& [key, value] : object->entries)
        copy->set(key, value);
    return detail::insert(std::move(copy));
}

CFIndex CFDictionaryGetCount(CFDictionaryRef ref)
{
    const DictionaryObject* object = dictionary(ref);
    return object ? CFIndex(object->entries.size()) : 0;
}

CFTypeRef CFDictionaryGetValue(CFDictionaryRef ref, CFTypeRef key)
{
    const DictionaryObject* object = dictionary(ref);
    if (!object)
        return 0;
    const auto it = object->entries.find(key);
    // Answers 0 both for a missing key and for a stored 0; CFDictionaryContainsKey tells them
    // apart.
    return it == object->entries.end() ? 0 : it->second;
}

bool CFDictionaryContainsKey(CFDictionaryRef ref, CFTypeRef key)
{
    const DictionaryObject* object = dictionary(ref);
    return object && object->entries.count(key) > 0;
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef ref, CFTypeRef* keys, CFTypeRef* values)
{
    const DictionaryObject* object = dictionary(ref);
    if (!object)
        return;
    // Each buffer given must hold GetCount entries. Keys and values line up by index, in the
    // table's unspecified order.
    size_t i = 0;
    for (const auto& [key, value] : object->entries) {
        if (keys)
            keys[i] = key;
        if (values)
            values[i] = value;
        ++i;
    }
}

void CFDictionarySetValue(CFDictionaryRef ref, CFTypeRef key, CFTypeRef value)
{
    if (DictionaryObject* object = mutableDictionary(ref))
        object->set(key, value);
}

void CFDictionaryRemoveValue(CFDictionaryRef ref, CFTypeRef key)
{
    if (DictionaryObject* object = mutableDictionary(ref))
        object->remove(key);
}

void CFDictionaryRemoveAllValues(CFDictionaryRef ref)
{
    if (DictionaryObject* object = mutableDictionary(ref))
        object->clear();
}

void CFDictionaryApplyFunction(CFDictionaryRef ref, CFDictionaryApplierFunction applier, qint32 context)
{
    const DictionaryObject* object = dictionary(ref);
    if (!object || !applier)
        return;
    // The applier walks a snapshot of the pairs, so changes it makes to the dictionary cannot
    // break the walk. The pairs are not retained for it.
    const std::vector<std::pair<CFTypeRef, CFTypeRef>> entries(object->entries.begin(), object->entries.end());
    for (const auto& [key, value] : entries)
        applier(key, value, context);
}

} // namespace cfhost
