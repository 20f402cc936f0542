#pragma once
// Core Foundation byte data. Bytes passed in are copied; bytes handed out are new copies. Every
// range is checked against the data or the block it names: a range outside raises
// OutOfBoundsException and nothing outside is read or written.

#include "platform/macos/CFObject.h"
#include "platform/macos/CFPropertyList.h"

#include <QByteArray>
#include <QString>

#include <memory>

class CFMutableData;

class CFData : public CFObject, public CFPropertyList {
public:
    // The first length bytes of block (a null block raises NilObjectException).
    CFData(const QByteArray* block, qint32 length);
    // All the bytes (a text as the bytes it is stored in).
    explicit CFData(const QByteArray& bytes);
    CFData();
    CFData(qint32 reference, bool retain);

    // Gives up the held data and holds a copy of bytes.
    CFData& operator=(const QByteArray& bytes);
    // The bytes, as they are.
    operator QByteArray() const { return GetBytesAsString(); }

    qint32 Length() const;
    std::unique_ptr<CFMutableData> GetMutableCopy() const;
    QByteArray Value() const;
    // length bytes from start; length 0 means to the end; a length past the end is cut there.
    QByteArray Value(qint32 start, qint32 length) const;
    // Reads the bytes as an XML property list: a wrapper of its root, or nullptr with the reason in
    // error (which is emptied first).
    std::unique_ptr<CFObject> CreateObjectFromPropertyList(QString& error) const;

protected:
    struct Unset { };
    explicit CFData(Unset) { }
    void assignBytes(const QByteArray& bytes, qint32 length);

private:
    QByteArray GetBytes(qint32 start, qint32 length) const;
    QByteArray GetBytes() const { return GetBytes(0, 0); }
    QByteArray GetBytesAsString() const { return GetBytes(); }
};

// Data that changes in place; it always holds mutable data.
class CFMutableData : public CFData {
public:
    CFMutableData();
    // Mutable data holding a copy of bytes.
    explicit CFMutableData(const QByteArray& bytes);
    CFMutableData(qint32 reference, bool retain);

    void Append(const QByteArray* block);
    void Append(const QByteArray* block, qint32 length);
    void Delete(qint32 start, qint32 length);
    using CFData::Length;
    void Length(qint32 length);
    void IncreaseLength(qint32 extraLength);
    // Replaces the range with the whole block; a null block deletes the range.
    void ReplaceBytes(qint32 start, qint32 length, const QByteArray* block);

private:
    void makeEmpty();
    void checkRange(qint32 start, qint32 length) const;
};
