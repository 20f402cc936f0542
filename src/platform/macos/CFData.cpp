/*
 * Wraps immutable and mutable Core Foundation byte data. Constructors of CFData go through
 * assignBytes, while those of CFMutableData skip the base's creation and go through makeEmpty.
 * Reads pass through GetBytes, and range-taking mutations go through checkRange or their own
 * bounds tests before reaching cfhost.
 */
#include "platform/macos/CFData.h"

#include "host/CoreFoundationHost.h"
#include "platform/macos/CoreFoundation.h"
#include "platform/macos/CFString.h"

namespace {
const QString kData = QStringLiteral("CFData");
const QString kMutable = QStringLiteral("CFMutableData");

const quint8* bytesOf(const QByteArray& block)
{
    // Reinterprets the array's storage as unsigned bytes without copying; the pointer is valid
    // only while block is unchanged.
    return reinterpret_cast<const quint8*>(block.constData());
}
} // namespace

CFData::CFData(const QByteArray* block, qint32 length)
{
    if (!block)
        throw NilObjectException();
    assignBytes(*block, length);
}

CFData::CFData(const QByteArray& bytes)
{
    // The length is the full size, so every byte is kept.
    assignBytes(bytes, qint32(bytes.size()));
}

CFData::CFData()
{
    // An empty array with length 0 passes assignBytes' range test, giving empty data.
    assignBytes(QByteArray(), 0);
}

CFData::CFData(qint32 reference, bool retain)
    : CFObject(reference, retain)
{
}

CFData& CFData::operator=(const QByteArray& bytes)
{
    assignBytes(bytes, qint32(bytes.size()));
    return *this;
}

// Only the first length bytes are handed to CFDataCreate. Example: for an 8-byte array, length 3
// gives 3-byte data, while length 9 raises OutOfBoundsException.
void CFData::assignBytes(const QByteArray& bytes, qint32 length)
{
    if (length < 0 || length > bytes.size())
        throw OutOfBoundsException();
    replaceReference(cfhost::CFDataCreate(bytesOf(bytes), length));
    AssertValidObject(QStringLiteral("Constructor"), kData);
}

qint32 CFData::Length() const
{
    AssertValidObject(QStringLiteral("Length"), kData);
    return cfhost::CFDataGetLength(pCFObjectRef);
}

std::unique_ptr<CFMutableData> CFData::GetMutableCopy() const
{
    AssertValidObject(QStringLiteral("GetMutableCopy"), kData);
    const qint32 copy = cfhost::CFDataCreateMutableCopy(0, pCFObjectRef);
    // The mutable copy is owned (retain false); 0 from the host gives nullptr.
    return copy == 0 ? nullptr : std::make_unique<CFMutableData>(copy, false);
}

QByteArray CFData::Value() const
{
    return GetBytes();
}

QByteArray CFData::Value(qint32 start, qint32 length) const
{
    return GetBytes(start, length);
}

// Worked values for total 10: start 4 and length 0 give min(10, 6) = 6 bytes; length 3 gives 3;
// length 20 is cut to 6. Because length 0 means "to the end", zero bytes cannot be requested
// except at start == total.
QByteArray CFData::GetBytes(qint32 start, qint32 length) const
{
    AssertValidObject(QStringLiteral("GetBytes"), kData);
    const qint32 total = cfhost::CFDataGetLength(pCFObjectRef);
    if (start < 0 || length < 0 || start > total)
        throw OutOfBoundsException();
    const qint32 n = qMin(length == 0 ? total : length, total - start);
    // The buffer is zero-filled to exactly n bytes and then filled by the host; start == total
    // gives n = 0 and an empty array.
    QByteArray bytes(n, '\0');
    cfhost::CFDataGetBytes(pCFObjectRef, {start, n}, reinterpret_cast<quint8*>(bytes.data()));
    return bytes;
}

std::unique_ptr<CFObject> CFData::CreateObjectFromPropertyList(QString& error) const
{
    AssertValidObject(QStringLiteral("CreateObjectFromPropertyList"), kData);
    error.clear();
    qint32 errorString = 0;
    // The root and the error string both come back owned, so each is wrapped without a retain.
    // When neither is set, nullptr returns and error stays empty.
    const qint32 root = cfhost::CFPropertyListCreateFromXMLData(pCFObjectRef, 0, &errorString);
    if (root != 0)
        return CoreFoundation::CreateObjectFromReference(root, false);
    if (errorString != 0)
        error = CFString(errorString, false).Value();
    return nullptr;
}

// Unset skips the base's immutable data, so the mutable data from makeEmpty is the only reference
// ever held.
CFMutableData::CFMutableData()
    : CFData(Unset {})
{
    makeEmpty();
}

CFMutableData::CFMutableData(const QByteArray& bytes)
    : CFData(Unset {})
{
    makeEmpty();
    // The bytes are appended to fresh mutable data, so the wrapper's data is a copy of them.
    Append(&bytes);
}

CFMutableData::CFMutableData(qint32 reference, bool retain)
    : CFData(reference, retain)
{
}

void CFMutableData::makeEmpty()
{
    replaceReference(cfhost::CFDataCreateMutable(0));
    AssertValidObject(QStringLiteral("Constructor"), kMutable);
}

void CFMutableData::checkRange(qint32 start, qint32 length) const
{
    // Checks against the current length. The sum is formed in 64 bits, so a start near the qint32
    // maximum plus a positive length cannot wrap to a small number. Callers assert validity before
    // calling.
    if (start < 0 || length < 0 || qint64(start) + length > cfhost::CFDataGetLength(pCFObjectRef))
        throw OutOfBoundsException();
}

void CFMutableData::Append(const QByteArray* block)
{
    if (!block)
        throw NilObjectException();
    // The null test comes before size() is read; the two-argument form repeats it.
    Append(block, qint32(block->size()));
}

void CFMutableData::Append(const QByteArray* block, qint32 length)
{
    AssertValidObject(QStringLiteral("Append"), kMutable);
    if (!block)
        throw NilObjectException();
    if (length < 0 || length > block->size())
        throw OutOfBoundsException();
    cfhost::CFDataAppendBytes(pCFObjectRef, bytesOf(*block), length);
}

void CFMutableData::Delete(qint32 start, qint32 length)
{
    AssertValidObject(QStringLiteral("Delete"), kMutable);
    checkRange(start, length);
    cfhost::CFDataDeleteBytes(pCFObjectRef, {start, length});
}

void CFMutableData::Length(qint32 length)
{
    AssertValidObject(QStringLiteral("Length"), kMutable);
    if (length < 0)
        throw OutOfBoundsException();
    // Only negative lengths are refused; the host both shortens and lengthens the data.
    cfhost::CFDataSetLength(pCFObjectRef, length);
}

void CFMutableData::IncreaseLength(qint32 extraLength)
{
    AssertValidObject(QStringLiteral("IncreaseLength"), kMutable);
    if (extraLength < 0)
        throw OutOfBoundsException();
    cfhost::CFDataIncreaseLength(pCFObjectRef, extraLength);
}

void CFMutableData::ReplaceBytes(qint32 start, qint32 length, const QByteArray* block)
{
    // A null block means deleting the range. Delete does its own assertion and range check, so
    // they are skipped here.
    if (!block) {
        Delete(start, length);
        return;
    }
    AssertValidObject(QStringLiteral("ReplaceBytes"), kMutable);
    checkRange(start, length);
    // The whole block replaces the range, so the data grows or shrinks when the sizes differ:
    // replacing 2 bytes with a 5-byte block adds 3.
    cfhost::CFDataReplaceBytes(pCFObjectRef, {start, length}, bytesOf(*block), cfhost::CFIndex(block->size()));
}
