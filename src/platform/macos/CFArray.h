#pragma once
// A Core Foundation array of object references. Arrays made here retain what they hold (through
// CoreFoundation::ArrayCallbacks). Values come back as wrappers made by the type-ID factory (each
// with a retain of its own) or as raw references (valid only while the array holds them).
//
// A reference block is a list of references (one per element); its count is checked against the
// list, so nothing past its end is read.

#include "platform/macos/CFObject.h"
#include "platform/macos/CFPropertyList.h"

#include <QList>

#include <memory>

class CFMutableArray;

class CFArray : public CFObject, public CFPropertyList {
public:
    // The objects' references in order; a null element raises NilObjectException.
    explicit CFArray(const QList<const CFObject*>& objects);
    // The first count references of block; a null block raises NilObjectException, a count outside
    // the block OutOfBoundsException.
    CFArray(const QList<qint32>* block, qint32 count);
    CFArray();
    CFArray(qint32 reference, bool retain);

    qint32 Count() const;
    // A new wrapper of the value at index; nullptr for none.
    std::unique_ptr<CFObject> Value(qint32 index) const;
    // Wrappers of the non-zero values of RawValues(start, count).
    QList<std::shared_ptr<CFObject>> Values(qint32 start, qint32 count) const;
    qint32 RawValue(qint32 index) const;
    // count is cut to what the array holds from start; a start below 0 counts as 0.
    QList<qint32> RawValues(qint32 start, qint32 count) const;
    std::unique_ptr<CFMutableArray> GetMutableCopy() const;

protected:
    struct Unset { };
    explicit CFArray(Unset) { }
};

// Changes its array in place; it always holds a mutable array. Indexes are clamped: an insert
// below 0 goes first and one past the end goes last; a setter below 0 replaces the first value and
// one at or past the end the last; Remove ignores an index outside the array. The value 0 and nil
// objects are refused with CFNilObjectException.
class CFMutableArray : public CFArray {
public:
    CFMutableArray();
    CFMutableArray(qint32 reference, bool retain);

    void Append(const CFObject* object);
    void RawAppend(qint32 value);
    void Insert(qint32 index, const CFObject* object);
    void RawInsert(qint32 index, qint32 value);
    using CFArray::Value;
    void Value(qint32 index, const CFObject* object);
    using CFArray::RawValue;
    void RawValue(qint32 index, qint32 value);
    void Remove(qint32 index);
    void RemoveAll();
    void Exchange(qint32 index1, qint32 index2);

private:
    void insertAt(qint32 index, qint32 value);
    void setAt(qint32 index, qint32 value);
};
