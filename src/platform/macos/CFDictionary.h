#pragma once
// A Core Foundation dictionary. Dictionaries made here retain their keys and values (through the
// CoreFoundation callback records). Keys and values come back as wrappers made by the type-ID
// factory, each with a retain of its own, or as raw references valid only while the dictionary
// holds them. Raw key and value blocks are lists of references, key i with value i.

#include "platform/macos/CFObject.h"
#include "platform/macos/CFPropertyList.h"

#include <QList>

#include <memory>

class CFMutableDictionary;
class iCFDictionaryApplier;

class CFDictionary : public CFObject, public CFPropertyList {
public:
    // The first count keys and values; missing blocks raise CFNilObjectException
    // ("Constructor(MemoryBlocks)"), a count outside either block OutOfBoundsException.
    CFDictionary(const QList<qint32>* keys, const QList<qint32>* values, qint32 count);
    // As many entries as keys; a null element raises NilObjectException, fewer values than keys
    // OutOfBoundsException, extra values are ignored.
    CFDictionary(const QList<const CFObject*>& keys, const QList<const CFObject*>& values);
    CFDictionary(qint32 reference, bool retain);

    std::unique_ptr<CFMutableDictionary> GetMutableCopy() const;
    qint32 Count() const;
    // The value for key, or nullptr; a null key raises NilObjectException.
    std::unique_ptr<CFObject> Value(const CFObject* key) const;
    qint32 RawValue(qint32 key) const;
    bool HasKey(qint32 key) const;
    // False for a null key, without any check.
    bool HasKey(const CFObject* key) const;
    // Calls the applier once per entry (see CoreFoundation::CustomDictionaryApplier).
    void ApplyFunction(std::shared_ptr<iCFDictionaryApplier> applier, qint32 context) const;
    void GetRawKeysAndValues(QList<qint32>& keys, QList<qint32>& values) const;
    void GetKeysAndValues(QList<std::shared_ptr<CFObject>>& keys, QList<std::shared_ptr<CFObject>>& values) const;
    QList<qint32> GetRawKeys() const;
    QList<std::shared_ptr<CFObject>> GetKeys() const;
    QList<qint32> GetRawValues() const;
    QList<std::shared_ptr<CFObject>> GetValues() const;

protected:
    struct Unset { };
    explicit CFDictionary(Unset) { }
};

// Changes its dictionary in place; it always holds a mutable dictionary. Storing nil or 0 as a
// value removes the key.
class CFMutableDictionary : public CFDictionary {
public:
    CFMutableDictionary();
    CFMutableDictionary(qint32 reference, bool retain);

    using CFDictionary::Value;
    void Value(const CFObject* key, const CFObject* value);
    using CFDictionary::RawValue;
    void RawValue(qint32 key, qint32 value);
    void Remove(const CFObject* key);
    void RemoveRaw(qint32 key);
    void RemoveAll();
};
