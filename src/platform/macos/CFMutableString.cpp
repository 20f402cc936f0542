/*
 * Edits a Core Foundation mutable string in place through the host calls. The default and text
 * constructors and the text assignment each end up holding a freshly created mutable string, made
 * empty first and then filled by Append. Every editing method checks the held reference before
 * calling the host. Each method that takes a string argument rejects a null pointer with
 * NilObjectException.
 */
#include "platform/macos/CFMutableString.h"

#include "host/CoreFoundationHost.h"

namespace {
// Class name reported by every failed check in this file, including the ones made on argument
// strings.
const QString kClass = QStringLiteral("CFMutableString");
} // namespace

CFMutableString::CFMutableString()
    : CFString(Unset {})
{
    // The Unset base holds no reference yet, so replacing it releases nothing.
    assignEmptyMutable();
}

// Runs operator=, so this constructor builds its string the same way a later assignment does.
CFMutableString::CFMutableString(const QString& text)
    : CFString(Unset {})
{
    *this = text;
}

CFMutableString::CFMutableString(qint32 reference, bool retain)
    : CFString(reference, retain)
{
}

CFMutableString& CFMutableString::operator=(const QString& text)
{
    assignEmptyMutable();
    // The temporary immutable string is released when the method returns. Its characters have
    // already been appended to the mutable string.
    const CFString temporary(text);
    Append(&temporary);
    return *this;
}

void CFMutableString::assignEmptyMutable()
{
    // A failed creation leaves 0, which the check turns into CFNilObjectException named
    // Constructor, even when this is reached through operator=.
    replaceReference(cfhost::CFStringCreateMutable(0));
    AssertValidObject(QStringLiteral("Constructor"), kClass);
}

void CFMutableString::Append(const CFString* other)
{
    AssertValidObject(QStringLiteral("Append"), kClass);
    if (!other)
        throw NilObjectException();
    cfhost::CFStringAppend(pCFObjectRef, other->GetReference());
}

void CFMutableString::Capitalize()
{
    AssertValidObject(QStringLiteral("Capitalize"), kClass);
    cfhost::CFStringCapitalize(pCFObjectRef);
}

void CFMutableString::Delete(qint32 start, qint32 length)
{
    AssertValidObject(QStringLiteral("Delete"), kClass);
    cfhost::CFStringDelete(pCFObjectRef, { start, length });
}

void CFMutableString::Insert(qint32 index, const CFString* other)
{
    AssertValidObject(QStringLiteral("Insert"), kClass);
    if (!other)
        throw NilObjectException();
    // The argument's own reference is checked too, under this method's name and this class.
    other->AssertValidObject(QStringLiteral("Insert"), kClass);
    cfhost::CFStringInsert(pCFObjectRef, index, other->GetReference());
}

void CFMutableString::ToLowercase()
{
    AssertValidObject(QStringLiteral("ToLowercase"), kClass);
    cfhost::CFStringLowercase(pCFObjectRef);
}

void CFMutableString::ToUppercase()
{
    AssertValidObject(QStringLiteral("ToUppercase"), kClass);
    cfhost::CFStringUppercase(pCFObjectRef);
}

void CFMutableString::Pad(qint32 length, const CFString* padString, qint32 indexIntoPad)
{
    AssertValidObject(QStringLiteral("Pad"), kClass);
    if (!padString)
        throw NilObjectException();
    padString->AssertValidObject(QStringLiteral("Pad"), kClass);
    cfhost::CFStringPad(pCFObjectRef, padString->GetReference(), length, indexIntoPad);
}

void CFMutableString::Trim(const CFString* trimString)
{
    AssertValidObject(QStringLiteral("Trim(CFString)"), kClass);
    if (!trimString)
        throw NilObjectException();
    trimString->AssertValidObject(QStringLiteral("Trim(CFString)"), kClass);
    cfhost::CFStringTrim(pCFObjectRef, trimString->GetReference());
}

void CFMutableString::Trim()
{
    AssertValidObject(QStringLiteral("Trim"), kClass);
    cfhost::CFStringTrimWhitespace(pCFObjectRef);
}

void CFMutableString::Truncate(qint32 length)
{
    // Deletes everything after the first length units, e.g. with Length() 10, Truncate(4) runs
    // Delete(4, 6).
    Delete(length, Length() - length);
}
